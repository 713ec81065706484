/*
 * Builds the shared test setting: an in-memory data set of code and description rows, a data
 * source and grid over it, and a print component set up by ConfigurePrintDBGridEh1. Run attaches
 * the grid, defines "%[Today]" as the only substitute and renders into the fixture's page store.
 * PdfPages and RecordedText then read those stored pages back, either through a PDF and pdftotext
 * or straight from the recording, so they only make sense after a Run.
 */
#include "PrintFixture.h"

#include "GridFactory.h"
#include "PdfPageWriter.h"
#include "PrintMacros.h"
#include "TPageRecording.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

// Codes are zero-padded to five digits, so no code occurs inside another and the tests can count
// codes as plain substrings; i = 12 gives "A00012" and "Articulo 12".
Rows NumberedRows(int n) {
    Rows rows;
    for (int i = 1; i <= n; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "A%05d", i);
        rows.emplace_back(code, "Articulo " + std::to_string(i));
    }
    return rows;
}

PrintFixture::PrintFixture(const Rows& rows) {
    ds.addField("ARTI_COD", TFieldType::ftString, 15).DisplayLabel = "C\xF3"
                                                                     "digo";
    ds.addField("ARTI_DES", TFieldType::ftString, 60).DisplayLabel = "Descripci\xF3n";
    ds.createDataSet();
    for (const auto& [code, description] : rows) {
        ds.append();
        ds.fieldByName("ARTI_COD").setAsString(code);
        ds.fieldByName("ARTI_DES").setAsString(description);
        ds.post();
    }
    // Moves back to record 1 after the appends, so every test starts with the first record
    // current.
    ds.first();
    source.setDataSet(&ds);
    widget.reset(CreateDBGridEh2(&source, nullptr));
    grid().SetClientSize(400, 200);
    ConfigurePrintDBGridEh1(print);
}

void PrintFixture::Run() {
    print.DBGridEh = &grid();
    print.DefineSubstitutes(
        {QStringLiteral("%[Today]"), printmacros::ShortDate(QDate::currentDate())});
    print.RenderTo(store);
}

QStringList PrintFixture::PdfPages() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
    // The PDF lives in a temporary folder that is deleted when `dir` goes out of scope, after
    // pdftotext has read it.
    WritePagesToPdf(store, pdf);
    // For a look at the pages: PRINT_TEST_PDF_DIR keeps a copy of the last PDF read back.
    if (qEnvironmentVariableIsSet("PRINT_TEST_PDF_DIR")) {
        const QString keep = QDir(qEnvironmentVariable("PRINT_TEST_PDF_DIR"))
                                 .filePath(QStringLiteral("listado.pdf"));
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        QFile::remove(keep);
        QFile::copy(pdf, keep);
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A timeout or a non-zero exit throws with pdftotext's error output, so the test fails instead
    // of comparing empty text.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error("pdftotext failed: " + p.readAllStandardError().toStdString());
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed, so the split leaves an empty last piece that is
    // dropped; what remains is one string per page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

QString PrintFixture::RecordedText(int page) const {
    return store.Page(page).Texts().join(QLatin1Char('\n'));
}

int Occurrences(const QString& text, const QString& what) {
    int n = 0;
    // The search resumes after the end of each match, so matches never overlap: "aa" in "aaa"
    // counts once.
    for (qsizetype at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + what.size()))
        ++n;
    return n;
}
