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
    // Each page goes to the PDF writer's thread as soon as it is complete, so writing the file
    // overlaps rendering the rest. A file that cannot be written stops the job early.
    TPdfPageStream pdf(fileName);
    int handed = 0;
    store.OnPrinterPreviewChanged = [&] {
        for (; handed < store.PageCount(); ++handed)
            pdf.Add(store.Page(handed + 1), store.Sheet(), store.JobTitle());
        if (store.JobRunning() && pdf.Failed()) store.CancelJob();
    };
    component.RenderTo(store);
    if (store.PageCount() == 0) throw EPrintError(PrintMessages::NoPages);
    pdf.Finish();
    return store.PageCount();
}
