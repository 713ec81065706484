// FindCellText: options, directions and matching, the walk over columns, the view position
// when nothing matches, the unknown field name and the Esc key during a scan.
#include "FindCellText.h"
#include "EDBGridEhError.h"
#include "SortSearchFixture.h"
#include "TEscapeWatchEh.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An empty option set: the search looks only in the chosen column, letter case counts, field text
// rather than display text is compared, and Esc is not watched.
const FindOptions kNone{};

// Builds three records over columns A, B and C. Column A holds m, m, n and column B holds x, y, m.
// In column C, record 1 is empty, record 2's text starts with "Ma" and record 3's starts with
// "pi". The empty cell and the two texts in C feed the matching cases.
SortSearchGrid Grid3x3() {
    // Row by row: A, B, C.
    return SortSearchGrid({{"A", "A"}, {"B", "B"}, {"C", "C"}}, {{"m", "x", ""},
                                                                 {"m", "y",
                                                                  "Ma\xF1"
                                                                  "ana"},
                                                                 {"n", "m",
                                                                  "pi\xF1"
                                                                  "a"}});
}

// A grid position: the data set's record number, where the first record is 1, and the grid's
// column index, where the first column is 0. The defaulted equality lets EXPECT_EQ compare both
// parts at once.
struct Cell {
    int rec;
    int col;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Reads the position that FindCellText leaves behind: the current record of the data set and the
// current column of the grid.
Cell Where(SortSearchGrid& t) {
    return {t.cds.recNo(), t.grid().Col()};
}

} // namespace

TEST(FindCellText, MatchingAndEmptyTexts) {
    // One row of the table: the text, how it must match and the options, followed by the expected
    // result and the position expected afterwards.
    struct Case {
        const char* name;
        std::string text;
        FindMatch match;
        FindOptions options;
        bool found;
        Cell at;
    };
    // Start: record 1, column C (empty cell), direction All, current column only unless said.
    const std::vector<Case> cases = {
        {"empty from start matches the first cell looked at",
         "",
         FindMatch::FromStart,
         kNone,
         true,
         {1, 2}},
        {"empty in any part matches nothing", "", FindMatch::AnyPart, kNone, false, {1, 2}},
        {"empty whole field matches an empty cell", "", FindMatch::WholeField, kNone, true, {1, 2}},
        {"any part",
         "\xF1"
         "a",
         FindMatch::AnyPart,
         kNone,
         true,
         {2, 2}},
        {"whole field is exact",
         "pi\xF1"
         "a",
         FindMatch::WholeField,
         kNone,
         true,
         {3, 2}},
        {"case matters without CaseInsensitive", "PI", FindMatch::FromStart, kNone, false, {1, 2}},
        {"case folds accented letters",
         "MA\xD1"
         "ANA",
         FindMatch::WholeField,
         {FindOption::CaseInsensitive},
         true,
         {2, 2}},
        {"text longer than the cell",
         "ma\xF1"
         "ana!",
         FindMatch::FromStart,
         {FindOption::CaseInsensitive},
         false,
         {1, 2}},
    };
    // Each case builds a fresh grid, so a move made by one case never changes the start of the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = Grid3x3();
        // Column index 2 is C. The fresh grid stands on record 1, so every case starts in the
        // empty cell.
        t.grid().SetCol(2);
        // An empty field name with no AllColumns option searches only the current column.
        // Direction All looks at the start cell itself, which is why an empty FromStart text stops
        // at {1, 2}.
        EXPECT_EQ(FindCellText(t.grid(), {}, c.text, c.options, FindDirection::All, c.match),
                  c.found);
        // A failed case expects {1, 2}, the start position, so a search that finds nothing leaves
        // the record and the column where they were.
        EXPECT_EQ(Where(t), c.at);
    }
}

TEST(FindCellText, AllColumnsWalksRowByRowFromTheStartColumn) {
    auto t = Grid3x3();
    TDBGridEh& g = t.grid();
    // Column index 1 is B, so the walk starts in record 1 at "x" and then moves on to the empty C.
    g.SetCol(1);
    const FindOptions all{FindOption::AllColumns};
    // "m" stands in A of records 1 and 2 and in B of record 3: the walk starts in B of the
    // first record and reaches A only from the second record on.
    ASSERT_TRUE(FindCellText(g, {}, "m", all, FindDirection::All, FindMatch::WholeField));
    // Trace: B1 holds x, C1 is empty, and then A2 holds "m", which matches.
    EXPECT_EQ(Where(t), (Cell{2, 0}));
    // Down starts after the current cell. From {2, 0} it passes "y" in B2, C2 and "n" in A3, then
    // stops at "m" in B3. It does not find A2 again.
    ASSERT_TRUE(FindCellText(g, {}, "m", all, FindDirection::Down, FindMatch::WholeField));
    EXPECT_EQ(Where(t), (Cell{3, 1}));
    // Only C3 is left below B3, so the search fails and the grid stays put.
    EXPECT_FALSE(FindCellText(g, {}, "m", all, FindDirection::Down, FindMatch::WholeField));
    EXPECT_EQ(Where(t), (Cell{3, 1}));
    // Up goes left, then to the last column of the record above.
    ASSERT_TRUE(FindCellText(g, {}, "m", all, FindDirection::Up, FindMatch::WholeField));
    EXPECT_EQ(Where(t), (Cell{2, 0}));
    // From A2 the search goes up to record 1 and reaches its A cell through C1 and B1.
    ASSERT_TRUE(FindCellText(g, {}, "m", all, FindDirection::Up, FindMatch::WholeField));
    EXPECT_EQ(Where(t), (Cell{1, 0}));
    // Nothing lies before A1, so this search fails.
    EXPECT_FALSE(FindCellText(g, {}, "m", all, FindDirection::Up, FindMatch::WholeField));
}

TEST(FindCellText, DownFromTheLastRecordStillLooksAtItsOtherColumns) {
    auto t = Grid3x3();
    t.cds.last();
    // A is the first column, so B and C of the last record still lie ahead of a Down search.
    t.grid().SetCol(0);
    EXPECT_TRUE(FindCellText(t.grid(), {}, "m", {FindOption::AllColumns}, FindDirection::Down,
                             FindMatch::WholeField));
    // The last record is not skipped: "n" in A3 fails and then "m" in B3 matches.
    EXPECT_EQ(Where(t), (Cell{3, 1}));
}

TEST(FindCellText, ByFieldName) {
    auto t = Grid3x3();
    // The field name "c" selects column C even though the grid stands in A, and the lower-case
    // name is accepted. Record 2's text starts with "Ma", not "pi", so the FromStart match stops
    // at record 3.
    EXPECT_TRUE(FindCellText(t.grid(), "c", "pi", kNone, FindDirection::All, FindMatch::FromStart));
    EXPECT_EQ(Where(t), (Cell{3, 2}));
    try {
        // An unknown field name throws EDBGridEhError, whose message quotes the name.
        FindCellText(t.grid(), "ARTI_XXX", "m", kNone, FindDirection::All, FindMatch::AnyPart);
        FAIL() << "an unknown field name must fail";
    } catch (const EDBGridEhError& e) {
        EXPECT_STREQ(e.what(), "El nombre de campo 'ARTI_XXX' no se encuentra");
    }
    // The position is unchanged after the throw, so the error is raised before the search moves
    // anything.
    EXPECT_EQ(Where(t), (Cell{3, 2}));
}

TEST(FindCellText, DisplayTextOrFieldText) {
    auto t = Grid3x3();
    // A check-box column shows no text: with the display text its cells never match.
    t.col(1).SetCheckboxes(true);
    t.col(1).KeyList = {"x", "y"};
    // The field name "B" chooses the column to search, so the grid's current column does not
    // matter.
    EXPECT_FALSE(FindCellText(t.grid(), "B", "y", {FindOption::MatchDisplayText},
                              FindDirection::All, FindMatch::WholeField));
    // Without MatchDisplayText the stored field text "y" of record 2 is compared, and it matches.
    EXPECT_TRUE(FindCellText(t.grid(), "B", "y", kNone, FindDirection::All, FindMatch::WholeField));
    EXPECT_EQ(Where(t), (Cell{2, 1}));
}

TEST(FindCellText, NothingFoundRestoresRecordAndWindowLine) {
    // A single column and no starting rows; the loop below appends r0 to r199, so the data is
    // longer than the 200-pixel-high window.
    SortSearchGrid t({{"A", "A"}}, {});
    for (int i = 0; i < 200; ++i) {
        t.cds.append();
        t.cds.field(0)->setAsString("r" + std::to_string(i));
        t.cds.post();
    }
    TDBGridEh& g = t.grid();
    t.cds.first();
    // From the first record, moving 120 ahead lands on r120, far enough down that the window has
    // scrolled.
    t.cds.moveBy(120);
    // Saves the current line within the window and the top record before the search.
    const int line = g.CurrentRow();
    const int top = g.TopRecord();
    // An AnyPart scan over all 200 records moves through the data set, but the text matches no
    // cell.
    EXPECT_FALSE(FindCellText(g, {}, "zz", kNone, FindDirection::All, FindMatch::AnyPart));
    EXPECT_EQ(t.value(), "r120");
    EXPECT_EQ(g.CurrentRow(), line);
    // After the failed scan the record, its line in the window and the top record are all as they
    // were, so a search that finds nothing does not scroll the view.
    EXPECT_EQ(g.TopRecord(), top);
}

TEST(FindCellText, ClosedOrColumnlessGridFindsNothing) {
    auto t = Grid3x3();
    // A closed data set gives false rather than an error.
    t.cds.close();
    EXPECT_FALSE(FindCellText(t.grid(), {}, "m", kNone, FindDirection::All, FindMatch::AnyPart));
    auto u = Grid3x3();
    // With every column hidden there is no cell to search, and the result is also false.
    for (int i = 0; i < 3; ++i)
        u.col(i).SetVisible(false);
    EXPECT_FALSE(FindCellText(u.grid(), {}, "m", kNone, FindDirection::All, FindMatch::AnyPart));
}

TEST(FindCellText, EscDuringTheScanStopsIt) {
    SortSearchGrid t({{"A", "A"}}, {});
    for (int i = 0; i < 50; ++i) {
        t.cds.append();
        t.cds.field(0)->setAsString("r" + std::to_string(i));
        t.cds.post();
    }
    t.cds.first();
    // Starts at r10, so the scan that the Esc stops has records both before and after the start.
    t.cds.moveBy(10);
    t.widget->show();
    // The widget must be shown and exposed before the key events posted to it can be delivered.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t.widget.get()));
    // Sets the Esc check to run often enough that a scan over 50 records looks for the key. The
    // values are shared program-wide state.
    TEscapeWatchEh::SetLookInterval(1, 0);
    // Its destructor puts the default interval back whenever the test leaves, so later tests scan
    // with the usual setting.
    struct Reset {
        ~Reset() { TEscapeWatchEh::SetLookInterval(4096, 50); }
    } reset;

    // Another key waiting before the Esc is held back and reaches the grid after the scan.
    struct KeySpy : QObject {
        std::vector<int> keys;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(e)->key());
            return false;
        }
    } spy;
    // Both keys are only queued. The scan finds them while it runs, with Shift in front of Esc.
    QCoreApplication::postEvent(t.widget.get(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
    QCoreApplication::postEvent(t.widget.get(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // All from r10 would reach r49. It returns false because the scan stops at the Esc first.
    const bool found = FindCellText(t.grid(), {}, "r49", {FindOption::StopOnEscape},
                                    FindDirection::All, FindMatch::WholeField);
    EXPECT_FALSE(found) << "the Esc stopped the scan before the last record";
    // The stopped scan puts the grid back on its start record.
    EXPECT_EQ(t.value(), "r10");
    // The spy is installed only after the scan, so it sees only the events that are still queued.
    // The Shift was held back, and the Esc was used up by the scan.
    t.widget->installEventFilter(&spy);
    QCoreApplication::processEvents();
    t.widget->removeEventFilter(&spy);
    EXPECT_EQ(spy.keys, std::vector<int>{Qt::Key_Shift});

    // Without a waiting Esc the same scan runs to its end.
    EXPECT_TRUE(FindCellText(t.grid(), {}, "r49", {FindOption::StopOnEscape}, FindDirection::All,
                             FindMatch::WholeField));
}
