/*
 * Pins the bytes of the XLS and VCLDBIF writers, compared as spaced hex text from hex().
 * ListFixture gives a code and description list and TypedFixture gives rows of typed fields, and
 * each test runs one writer class on them into memory. The XLS cases cover titles, selection,
 * nulls, numeric and date cells, and the limits of a sheet and of a record, where the refusal must
 * come before the target file is touched. The VCLDBIF cases cover the worked example, typed cells
 * and hidden columns.
 */
#include "EExportError.h"
#include "ExportFixture.h"
#include "TDBGridEhExportAsVCLDBIF.h"
#include "TDBGridEhExportAsXLS.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const std::vector<std::pair<std::string, std::string>> OneArticle = {{"A1", "TUERCA"}};
// Every XLS output starts with these 12 bytes and ends with the 4 of Eof; the case table compares
// only what lies between them.
const char* Bof = "09 08 08 00 00 00 10 00 00 00 00 00";
const char* Eof = "0A 00 00 00";

// Appends and posts one record to TypedFixture's record set, one value per field; a default TValue
// leaves that field null.
void addTypedRow(TypedFixture& f, const TValue& num, const TValue& importe, const TValue& fecha,
                 const TValue& foto, const TValue& nota) {
    f.ds.append();
    f.ds.fieldByName("NUM").setValue(num);
    f.ds.fieldByName("IMPORTE").setValue(importe);
    f.ds.fieldByName("FECHA").setValue(fecha);
    f.ds.fieldByName("FOTO").setValue(foto);
    f.ds.fieldByName("NOTA").setValue(nota);
    f.ds.post();
}
} // namespace

TEST(XlsWriter, WorkedExampleIs89Bytes) {
    ListFixture f(OneArticle);
    f.grid().Selection().SelectAll();
    const std::string out = f.run(ExportClassOf<TDBGridEhExportAsXLS>());
    // SelectAll exports the title row plus the one record, so there are two rows of two cells
    // between Bof and Eof.
    EXPECT_EQ(out.size(), 89u);
    EXPECT_EQ(hex(out), std::string(Bof) +
                            " 04 02 0E 00 00 00 00 00 00 00 06 00 43 F3 64 69 67 6F"
                            " 04 02 13 00 00 00 01 00 00 00 0B 00 44 65 73 63 72 69 70 63 69 F3 6E"
                            " 04 02 0A 00 01 00 00 00 00 00 02 00 41 31"
                            " 04 02 0E 00 01 00 01 00 00 00 06 00 54 55 45 52 43 41 " +
                            Eof);
}

TEST(XlsWriter, CellsByKindNullAndSelection) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> rows;
        bool selectAll;
        bool titles;
        const char* cells; // between the file's first and last record
    } cases[] = {
        {"nothing selected: current cell at 0,0", OneArticle, false, true,
         "04 02 0A 00 00 00 00 00 00 00 02 00 41 31"},
        {"no titles: first record on row 0", OneArticle, true, false,
         "04 02 0A 00 00 00 00 00 00 00 02 00 41 31 04 02 0E 00 00 00 01 00 00 00 06 00 54 55 45 "
         "52 43 41"},
        {"null gives a blank, counters advance; empty text a zero-length label",
         {{"A1", "\x01"}, {"B2", ""}},
         true,
         false,
         "04 02 0A 00 00 00 00 00 00 00 02 00 41 31 01 02 06 00 00 00 01 00 17 00 "
         "04 02 0A 00 01 00 00 00 00 00 02 00 42 32 04 02 08 00 01 00 01 00 00 00 00 00"},
    };
    // Each case builds its own fixture, so options changed for one case never reach the next, and
    // the case name labels a failing expectation.
    for (const Case& c : cases) {
        ListFixture f(c.rows);
        // Titles are on unless dgTitles is removed from the grid's options.
        if (!c.titles) f.grid().SetOptions(f.grid().Options().exclude(dgTitles));
        if (c.selectAll) f.grid().Selection().SelectAll();
        EXPECT_EQ(hex(f.run(ExportClassOf<TDBGridEhExportAsXLS>())),
                  std::string(Bof) + " " + c.cells + " " + Eof)
            << c.name;
    }
}

TEST(XlsWriter, NumbersAsNumbers) {
    TypedFixture f;
    f.grid().SetOptions(f.grid().Options().exclude(dgTitles));
    // The first row mixes an integer, the decimal 1.50, a date, a blob and text; only the patterns
    // searched below are pinned.
    addTypedRow(f, TValue(12), TValue(TDecimal{150, 2}), TValue(TDate::fromYmd(2026, 12, 12)),
                TValue(TBlob{"\x01\x02"}), TValue("x"));
    // Beyond the 30 bits of an integer cell: a floating-point cell keeps the value exact.
    addTypedRow(f, TValue(600000000), TValue(), TValue(), TValue(), TValue());
    const std::string out = hex(f.run(ExportClassOf<TDBGridEhExportAsXLS>()));
    EXPECT_NE(out.find("7E 02 0A 00 00 00 00 00 00 00 32 00 00 00"), std::string::npos) << out;
    EXPECT_NE(out.find("03 02 0E 00 00 00 01 00 00 00 00 00 00 00 00 00 F8 3F"), std::string::npos)
        << out;
    EXPECT_NE(out.find("04 02 12 00 00 00 02 00 00 00 0A 00 31 32 2F 31 32 2F 32 30 32 36"),
              std::string::npos)
        << "dates as the grid shows them: " << out;
    EXPECT_NE(out.find("03 02 0E 00 01 00 00 00 00 00 00 00 00 00 A3 E1 C1 41"),
              std::string::npos)
        << out; // 600000000.0
    // The second row's null IMPORTE gives the same blank-cell pattern as the null description in
    // CellsByKindNullAndSelection.
    EXPECT_NE(out.find("01 02 06 00 01 00 01 00 17 00"), std::string::npos) << out;
}

TEST(XlsWriter, MoreRowsThanASheetHoldsIsRefusedBeforeWriting) {
    // 65536 records plus the title row make 65537 rows, one more than the writer accepts, and the
    // error text names that count.
    std::vector<std::pair<std::string, std::string>> rows(65536, {"A", "B"});
    ListFixture f(rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("lista.xls");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("anterior");
    }
    try {
        WriteGridToFile(ExportClassOf<TDBGridEhExportAsXLS>(), f.grid(), path, true);
        FAIL() << "expected an error";
    } catch (const EExportError& e) {
        EXPECT_NE(std::string(e.what()).find("65537 filas"), std::string::npos) << e.what();
    }
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "anterior");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // Without the title row the same list fits exactly.
    f.grid().SetOptions(f.grid().Options().exclude(dgTitles));
    WriteGridToFile(ExportClassOf<TDBGridEhExportAsXLS>(), f.grid(), path, true);
    // The 12 bytes of Bof, then 65536 rows of two cells at 13 bytes each, then the 4 bytes of Eof.
    EXPECT_EQ(QFileInfo(path).size(), 12 + 65536 * 2 * 13 + 4);
}

TEST(XlsWriter, TextLongerThanARecordHoldsIsRefused) {
    TypedFixture f;
    // The field is closed and rebuilt with a size of 70000 so the record set itself accepts 65528
    // characters; the refusal then comes from the XLS writer alone.
    f.ds.close();
    f.ds.fieldByName("NOTA").Size = 70000;
    f.ds.createDataSet();
    addTypedRow(f, TValue(1), TValue(), TValue(), TValue(), TValue(std::string(65528, 'x')));
    try {
        f.run(ExportClassOf<TDBGridEhExportAsXLS>());
        FAIL() << "expected an error";
    } catch (const EExportError& e) {
        EXPECT_NE(std::string(e.what()).find("65528 caracteres"), std::string::npos) << e.what();
    }
}

TEST(VcldbifWriter, WorkedExample) {
    ListFixture f(OneArticle);
    f.grid().Selection().SelectAll();
    EXPECT_EQ(hex(f.run(ExportClassOf<TDBGridEhExportAsVCLDBIF>())),
              "56 43 4C 44 42 49 46 01 02 00 00 00 01 00 01 00 "
              "05 02 00 00 00 41 31 05 06 00 00 00 54 55 45 52 43 41 00");
}

TEST(VcldbifWriter, TypedCells) {
    TypedFixture f;
    // The integer is negative and the text null, so the expected bytes also pin the sign and the
    // null marker.
    addTypedRow(f, TValue(-2), TValue(TDecimal{150, 2}), TValue(TDate::fromYmd(1900, 1, 1)),
                TValue(TBlob{"\x01\x02"}), TValue());
    const std::string out = hex(f.run(ExportClassOf<TDBGridEhExportAsVCLDBIF>()));
    EXPECT_EQ(out, "56 43 4C 44 42 49 46 01 05 00 00 00 01 00 01 00 01 00 01 00 01 00 "
                   "03 FE FF FF FF "             // integer -2
                   "04 00 00 00 00 00 00 F8 3F " // 1.5
                   "04 00 00 00 00 00 00 00 40 " // 2 days after 30 Dec 1899
                   "06 02 00 00 00 01 02 "       // blob bytes
                   "02 "                         // null
                   "00");
}

TEST(VcldbifWriter, HiddenColumnsAreNotExported) {
    ListFixture f(OneArticle);
    // With the first column hidden and everything selected, only the description value and the
    // closing byte remain after the header.
    f.grid().Columns()[0].SetVisible(false);
    EXPECT_EQ(hex(f.run(ExportClassOf<TDBGridEhExportAsVCLDBIF>(), true)),
              "56 43 4C 44 42 49 46 01 01 00 00 00 01 00 05 06 00 00 00 54 55 45 52 43 41 00");
}
