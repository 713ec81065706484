#pragma once
// The missing-images list in memory, shown by a grid configured as the main window's DBGridEh2
// and printed by a component configured as PrintDBGridEh1 through the preview window, the way
// "&Imprimir" does it.
#include "TClientDataSet.h"
#include "TDBGridEh.h"
#include "TDBGridEhWidget.h"
#include "TDataSource.h"
#include "TPrintDBGridEh.h"

#include <QString>
#include <QStringList>
#include <memory>

class TPreviewFormEh;
class TPreviewBox;
class TPrinterPreview;

struct WindowFixture {
    TClientDataSet ds{nullptr, "CFaltantes"};
    TDataSource source{"DFaltantes"};
    std::unique_ptr<TDBGridEhWidget> widget;
    TPrintDBGridEh print;
    int jobs = 0; // jobs started (OnBeforePrint)

    // `rows` articles whose codes start with `prefix` ("A00001" ...).
    explicit WindowFixture(int rows, const char* prefix = "A");
    // Prints the grid into the preview the way "&Imprimir" does.
    void Run();
};

TPreviewFormEh& Form();
TPreviewBox& Box();
TPrinterPreview& Store();

// The recorded text of stored page n, one run per line.
QString PageText(int page);
// The text of each page of a PDF file (pdftotext), and its page count (pdfinfo; -1 while the
// file is not a whole PDF).
QStringList PdfPageTexts(const QString& pdf);
int PdfPageCount(const QString& pdf);
