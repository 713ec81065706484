#include "PrintListingCommand.h"

#include "PdfPageWriter.h"
#include "PrintMacros.h"
#include "PrintMessages.h"
#include "TPrintDBGridEh.h"
#include "TPrinterPreview.h"

#include <QDate>

namespace {
void Prepare(TPrintDBGridEh& component, TDBGridEh& grid) {
    component.DBGridEh = &grid;
    component.DefineSubstitutes(
        {QStringLiteral("%[Today]"), printmacros::ShortDate(QDate::currentDate())});
}
} // namespace

void PrintPreviewCommand(TPrintDBGridEh& component, TDBGridEh* activeGrid) {
    if (!activeGrid) return;
    Prepare(component, *activeGrid);
    component.RunPreview();
}

int PrintGridToPdf(TPrintDBGridEh& component, TDBGridEh& grid, const QString& fileName) {
    Prepare(component, grid);
    TPrinterPreview store;
    component.RenderTo(store);
    if (store.PageCount() == 0) throw EPrintError(PrintMessages::NoPages);
    WritePagesToPdf(store, fileName);
    return store.PageCount();
}
