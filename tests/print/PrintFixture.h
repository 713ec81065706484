#pragma once
// The missing-images list in memory, shown by a grid configured as the window's DBGridEh2 and
// printed by a component configured as the window's PrintDBGridEh1 into a page store without a
// printer (A4 at 600 dpi).
#include "TClientDataSet.h"
#include "TDBGridEh.h"
#include "TDBGridEhWidget.h"
#include "TDataSource.h"
#include "TPrintDBGridEh.h"
#include "TPrinterPreview.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Rows = std::vector<std::pair<std::string, std::string>>;

// n rows "A00001" ... with a short description each.
Rows NumberedRows(int n);

struct PrintFixture {
    TClientDataSet ds{nullptr, "CRepcliente"};
    TDataSource source{"DFaltantes"};
    std::unique_ptr<TDBGridEhWidget> widget;
    TPrintDBGridEh print;
    TPrinterPreview store;

    explicit PrintFixture(const Rows& rows);
    TDBGridEh& grid() { return widget->Grid(); }

    // Prints into the store the way "&Imprimir" does (substitute "%[Today]").
    void Run();
    // Texts of every stored page, read back from a PDF of the store through pdftotext; one
    // string per page, in page order.
    QStringList PdfPages();
    // Texts of one stored page as recorded, joined by newlines.
    QString RecordedText(int page) const;
};

// Counts the non-overlapping occurrences of `what` in `text`.
int Occurrences(const QString& text, const QString& what);
