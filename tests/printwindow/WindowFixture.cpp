/*
 * Builds an in-memory two-column article list, shows it through a grid widget and prints that grid
 * into the preview window. It also gives access to the preview's form, box and page store, and
 * reads PDF files through the pdftotext and pdfinfo tools. The constructor fills the data and
 * wires the print component, Run attaches the grid and starts the preview, and jobs counts each
 * OnBeforePrint call.
 */
#include "WindowFixture.h"

#include "GridFactory.h"
#include "PrintMacros.h"
#include "PrintWindow.h"
#include "TPageRecording.h"
#include "TPreviewBox.h"
#include "TPreviewFormEh.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>
#include <string>

WindowFixture::WindowFixture(int rows, const char* prefix) {
    ds.addField("ARTI_COD", TFieldType::ftString, 15).DisplayLabel = "C\xF3"
                                                                     "digo";
    ds.addField("ARTI_DES", TFieldType::ftString, 60).DisplayLabel = "Descripci\xF3n";
    ds.createDataSet();
    for (int i = 1; i <= rows; ++i) {
        char code[16];
        // With the default prefix, row 7 gets the code A00007; the five-digit padding keeps codes
        // in row order up to 99999 rows.
        std::snprintf(code, sizeof code, "%s%05d", prefix, i);
        ds.append();
        ds.fieldByName("ARTI_COD").setAsString(code);
        ds.fieldByName("ARTI_DES").setAsString("Articulo de prueba " + std::to_string(i));
        ds.post();
    }
    // Moves back to the first record after the appends, so the grid starts at row one.
    ds.first();
    source.setDataSet(&ds);
    // reset takes ownership of the widget that CreateDBGridEh2 returns.
    widget.reset(CreateDBGridEh2(&source, nullptr));
    widget->Grid().SetClientSize(400, 200);
    ConfigurePrintDBGridEh1(print);
    // The lambda captures this, so the fixture must outlive any print job it starts.
    print.OnBeforePrint = [this] { ++jobs; };
}

void WindowFixture::Run() {
    print.DBGridEh = &widget->Grid();
    // Because the substitute is defined on every call, each Run prints %[Today] as the current
    // date in short form.
    print.DefineSubstitutes(
        {QStringLiteral("%[Today]"), printmacros::ShortDate(QDate::currentDate())});
    print.RunPreview();
}

// Form, Box and Store all go through PreviewFormEh(), so they reach the same preview window.
TPreviewFormEh& Form() {
    return PreviewFormEh();
}

TPreviewBox& Box() {
    return *PreviewFormEh().PreviewEh1;
}

TPrinterPreview& Store() {
    return PreviewFormEh().Store();
}

// The page's recorded runs are joined with newlines, so runs "A" and "B" give "A\nB".
QString PageText(int page) {
    return Store().Page(page).Texts().join(QLatin1Char('\n'));
}

namespace {
// Waits up to 60 seconds. A timeout or a non-zero exit throws with the tool's standard error;
// otherwise standard output is decoded as UTF-8.
QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error(program.toStdString() +
                                 " failed: " + p.readAllStandardError().toStdString());
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QStringList PdfPageTexts(const QString& pdf) {
    QStringList pages =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
            .split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so two pages split into three pieces and the
    // blank last one is dropped.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

int PdfPageCount(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1; // not (yet) a whole PDF
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    // Takes the number after "Pages:", so "Pages:   3" gives 3; output without that line also
    // gives -1.
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
