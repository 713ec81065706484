/*
 * Checks the exact bytes of three text exporters over a two-column list: tab-separated ANSI,
 * semicolon-separated quoted CSV, and UTF-16LE text. Each TextCase runs all three through
 * ListFixture::run, using either a current column or a select-all. The UTF-16 output must equal
 * the ANSI text widened by Windows1252::toUtf16le, so the two layouts cannot drift apart.
 */
#include "ExportFixture.h"
#include "TDBGridEhExportAsCSV.h"
#include "TDBGridEhExportAsText.h"
#include "TDBGridEhExportAsUnicodeText.h"
#include "Windows1252.h"

#include <gtest/gtest.h>

namespace {
const std::vector<std::pair<std::string, std::string>> TwoArticles = {{"A1", "TUERCA"},
                                                                      {"B2", "PERNO 1/2\" X 3"}};

// One table row: the records to load, whether to select everything, and the expected tab text and
// CSV.
struct TextCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;
    bool selectAll;
    int currentColumn; // used when nothing is selected
    const char* text;
    const char* csv;
};

// The usual listings and the edge cases of the text layouts, one row per case.
const TextCase TextCases[] = {
    {"SelectAllTwoRows", TwoArticles, true, 0,
     "C\xF3"
     "digo\tDescripci\xF3n\r\nA1\tTUERCA\r\nB2\tPERNO 1/2\" X 3",
     "\"C\xF3"
     "digo\";\"Descripci\xF3n\"\r\n\"A1\";\"TUERCA\"\r\n\"B2\";\"PERNO 1/2\"\" X 3\""},
    {"NothingSelectedDescriptionCurrent", TwoArticles, false, 1, "TUERCA", "\"TUERCA\""},
    {"NothingSelectedCodeCurrent", TwoArticles, false, 0, "A1", "\"A1\""},
    {"EmptyAndNullCells",
     {{"A1", ""}, {"B2", "\x01"}},
     true,
     0,
     "C\xF3"
     "digo\tDescripci\xF3n\r\nA1\t\r\nB2\t",
     "\"C\xF3"
     "digo\";\"Descripci\xF3n\"\r\n\"A1\";\"\"\r\n\"B2\";\"\""},
    {"SeparatorsAndBreaksInsideValues",
     {{"C;3", "UNO\r\nDOS\tTRES"}},
     true,
     0,
     "C\xF3"
     "digo\tDescripci\xF3n\r\nC;3\tUNO\r\nDOS\tTRES",
     "\"C\xF3"
     "digo\";\"Descripci\xF3n\"\r\n\"C;3\";\"UNO\r\nDOS\tTRES\""},
    {"EmptyListAfterSelectAll",
     {},
     true,
     0,
     "C\xF3"
     "digo\tDescripci\xF3n",
     "\"C\xF3"
     "digo\";\"Descripci\xF3n\""},
    {"EmptyListNothingSelected", {}, false, 0, "", "\"\""},
};

class TextWriters : public ::testing::TestWithParam<TextCase> {};
} // namespace

TEST_P(TextWriters, ProduceTheExactBytes) {
    const TextCase& c = GetParam();
    ListFixture f(c.rows);
    // The current column is set before any select-all, so it only matters for cases without a
    // selection.
    f.grid().SetSelectedIndex(c.currentColumn);
    if (c.selectAll) f.grid().Selection().SelectAll();
    EXPECT_EQ(f.run(ExportClassOf<TDBGridEhExportAsText>()), c.text);
    EXPECT_EQ(f.run(ExportClassOf<TDBGridEhExportAsCSV>()), c.csv);
    EXPECT_EQ(f.run(ExportClassOf<TDBGridEhExportAsUnicodeText>()), Windows1252::toUtf16le(c.text));
}

// Names each instance after its case, so a failure shows which layout broke.
INSTANTIATE_TEST_SUITE_P(Cases, TextWriters, ::testing::ValuesIn(TextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// run's second argument exports the whole grid, and the grid's selection stays empty before and
// after.
TEST(TextWriters, WholeGridFlagIgnoresTheSelection) {
    ListFixture f(TwoArticles);
    EXPECT_EQ(f.grid().Selection().SelectionType(), gstNon);
    EXPECT_EQ(f.run(ExportClassOf<TDBGridEhExportAsText>(), true),
              "C\xF3"
              "digo\tDescripci\xF3n\r\nA1\tTUERCA\r\nB2\tPERNO 1/2\" X 3");
    EXPECT_EQ(f.grid().Selection().SelectionType(), gstNon);
}

// With a single displayed column, no tabs or semicolons appear, only line breaks between rows.
TEST(TextWriters, OneVisibleColumnHasNoSeparators) {
    ListFixture f(TwoArticles);
    f.grid().Columns()[0].SetVisible(false);
    f.grid().Selection().SelectAll();
    EXPECT_EQ(f.run(ExportClassOf<TDBGridEhExportAsText>()),
              "Descripci\xF3n\r\nTUERCA\r\nPERNO 1/2\" X 3");
    EXPECT_EQ(f.run(ExportClassOf<TDBGridEhExportAsCSV>()),
              "\"Descripci\xF3n\"\r\n\"TUERCA\"\r\n\"PERNO 1/2\"\" X 3\"");
}

// Without dgTitles the title row is left out entirely, not written as an empty line.
TEST(TextWriters, WithoutTitlesTheFirstRecordStartsTheOutput) {
    ListFixture f(TwoArticles);
    f.grid().SetOptions(f.grid().Options().exclude(dgTitles));
    EXPECT_EQ(f.run(ExportClassOf<TDBGridEhExportAsText>(), true),
              "A1\tTUERCA\r\nB2\tPERNO 1/2\" X 3");
}
