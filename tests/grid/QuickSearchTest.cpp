// Quick search: Ctrl+F, typed characters, Backspace, next and previous match, paste, the
// timeout, and the moves that end it.
#include "SortSearchFixture.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Six articles with codes in ascending order; the descriptions ABEDUL and abeto share the prefix
// ab in different letter case, which the letter-case test relies on.
SortSearchGrid Articles() {
    return SortSearchGrid({{"ARTI_COD", "C\xF3"
                                        "digo"},
                           {"ARTI_DES", "Descripci\xF3n"}},
                          {{"100", "zeta"},
                           {"110", "ABEDUL"},
                           {"120", "abeto"},
                           {"121", "pino"},
                           {"125", "roble"},
                           {"200", "haya"}});
}

// Sends each character through KeyPress, as typed text reaching the grid without Qt events.
void Type(TDBGridEh& g, const std::string& text) {
    for (char ch : text)
        g.KeyPress(ch);
}

} // namespace

TEST(QuickSearch, TypingMovesToTheFirstMatchAndDropsWhatMatchesNothing) {
    auto t = Articles();
    TDBGridEh& g = t.grid();
    // Starting on the last record, 200, shows that an empty search text leaves the record where it
    // is.
    t.cds.last();
    EXPECT_TRUE(g.KeyDown(Qt::Key_F, Qt::ControlModifier));
    EXPECT_TRUE(g.QuickSearch);
    EXPECT_EQ(g.QuickSearchText, "");
    EXPECT_FALSE(t.search->TimerActive()) << "Ctrl+F starts without a timeout";
    EXPECT_EQ(t.value(), "200") << "an empty text does not move";

    // Each character searches from the top: 1 finds 100, 12 finds 120; 129 matches nothing, so the
    // 9 is dropped and text and record stay at 12 and 120.
    Type(g, "1");
    EXPECT_EQ(t.value(), "100");
    Type(g, "2");
    EXPECT_EQ(t.value(), "120");
    EXPECT_EQ(g.QuickSearchText, "12");
    Type(g, "9");
    EXPECT_EQ(g.QuickSearchText, "12");
    EXPECT_EQ(t.value(), "120");
    EXPECT_TRUE(g.QuickSearch);
}

TEST(QuickSearch, TheTextTakesTheLetterCaseOfTheCell) {
    auto t = Articles();
    TDBGridEh& g = t.grid();
    g.SetCol(1);
    g.KeyDown(Qt::Key_F, Qt::ControlModifier);
    // The search runs on column 1, the descriptions: ab finds ABEDUL on record 110, and the text
    // is rewritten to AB as the cell spells it.
    Type(g, "ab");
    EXPECT_EQ(t.value(), "110");
    EXPECT_EQ(g.QuickSearchText, "AB");
    g.SetFocused(true);
    // The highlight covers the text's two characters only in the searched column of the current
    // row, and only while the grid has the focus.
    EXPECT_EQ(TDBGridEhSortSearch::QuickSearchHighlightLength(g, 1, g.CurrentRow(), "ABEDUL"), 2);
    EXPECT_EQ(TDBGridEhSortSearch::QuickSearchHighlightLength(g, 0, g.CurrentRow(), "110"), 0);
    g.SetFocused(false);
    EXPECT_EQ(TDBGridEhSortSearch::QuickSearchHighlightLength(g, 1, g.CurrentRow(), "ABEDUL"), 0)
        << "no highlight without the focus";
    // Adding et no longer matches ABEDUL, so the search restarts from the top, stops on abeto at
    // 120 and takes abeto's letter case.
    Type(g, "et");
    EXPECT_EQ(t.value(), "120") << "a longer text searches from the top again";
    EXPECT_EQ(g.QuickSearchText, "abet");
}

TEST(QuickSearch, NextAndPreviousMatch) {
    auto t = Articles();
    TDBGridEh& g = t.grid();
    g.KeyDown(Qt::Key_F, Qt::ControlModifier);
    Type(g, "12");
    EXPECT_EQ(t.value(), "120");
    // Ctrl+Return and Ctrl with keypad Enter both step to the next record matching 12: 120, then
    // 121, then 125.
    EXPECT_TRUE(g.KeyDown(Qt::Key_Return, Qt::ControlModifier));
    EXPECT_EQ(t.value(), "121");
    g.KeyDown(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(t.value(), "125");
    g.KeyDown(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(t.value(), "125") << "at the last match nothing moves";
    EXPECT_EQ(g.QuickSearchText, "12");
    EXPECT_TRUE(g.QuickSearch);
    // Adding Shift steps backwards; from 121 the second press reaches 120, the first match, and
    // the third finds none before it and stays.
    g.KeyDown(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(t.value(), "121");
    g.KeyDown(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    g.KeyDown(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(t.value(), "120");
}

TEST(QuickSearch, BackspaceShortensWithoutMoving) {
    auto t = Articles();
    TDBGridEh& g = t.grid();
    g.KeyDown(Qt::Key_F, Qt::ControlModifier);
    Type(g, "12");
    g.KeyDown(Qt::Key_Return, Qt::ControlModifier); // 121
    // Backspace drops the last character but keeps the record, 121, even though 1 alone would
    // match 100 first.
    EXPECT_TRUE(g.KeyDown(Qt::Key_Backspace, Qt::NoModifier));
    EXPECT_EQ(g.QuickSearchText, "1");
    EXPECT_EQ(t.value(), "121");
    Type(g, "1");
    EXPECT_EQ(t.value(), "110") << "the next character searches from the top";
    // Three presses on the two characters 11: the third finds the text already empty and still
    // leaves quick search on.
    g.KeyDown(Qt::Key_Backspace, Qt::NoModifier);
    g.KeyDown(Qt::Key_Backspace, Qt::NoModifier);
    g.KeyDown(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(g.QuickSearchText, "");
    EXPECT_TRUE(g.QuickSearch);
}

TEST(QuickSearch, PasteSearchesWithTheClipboardText) {
    auto t = Articles();
    TDBGridEh& g = t.grid();
    std::string clipboard = "12";
    // The clipboard reader is replaced so the test controls what a paste inserts.
    t.search->ClipboardText = [&] { return clipboard; };
    g.KeyDown(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(g.KeyDown(Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(t.value(), "120");
    clipboard = "5";
    // Shift+Insert pastes as Ctrl+V does, appending to the text: 12 plus 5 gives 125, found from
    // the top.
    EXPECT_TRUE(g.KeyDown(Qt::Key_Insert, Qt::ShiftModifier));
    EXPECT_EQ(t.value(), "125");
    EXPECT_EQ(g.QuickSearchText, "125");
}

TEST(QuickSearch, MovesByOtherMeansEndIt) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        std::string value; // the record afterwards
        int col;
    };
    // Each case starts on 120 after typing 12 in column 0; col is the grid column the key leaves
    // the grid on.
    const std::vector<Case> cases = {
        {"Down moves as usual", Qt::Key_Down, Qt::NoModifier, "121", 0},
        {"Right moves to the next column", Qt::Key_Right, Qt::NoModifier, "120", 1},
        {"Enter moves like Tab", Qt::Key_Return, Qt::NoModifier, "120", 1},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, "120", 0},
        {"F2", Qt::Key_F2, Qt::NoModifier, "120", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = Articles();
        TDBGridEh& g = t.grid();
        g.KeyDown(Qt::Key_F, Qt::ControlModifier);
        Type(g, "12");
        g.KeyDown(c.key, c.mods);
        EXPECT_FALSE(g.QuickSearch);
        EXPECT_EQ(g.QuickSearchText, "");
        EXPECT_EQ(t.value(), c.value);
        EXPECT_EQ(g.Col(), c.col);
    }
    // The navigator (or any program move) ends it too.
    auto t = Articles();
    t.grid().KeyDown(Qt::Key_F, Qt::ControlModifier);
    // The record set's own cursor moves from 100 to 110 with no key reaching the grid.
    t.cds.next();
    EXPECT_FALSE(t.grid().QuickSearch);
}

TEST(QuickSearch, AnotherCurrentRecordWithoutAMoveEndsIt) {
    // The record set changes under the grid and another record becomes current, without a
    // move the grid would see as one.
    struct Case {
        const char* name;
        std::function<void(SortSearchGrid&)> change;
        std::string value; // the current record afterwards
    };
    const std::vector<Case> cases = {
        {"F8 refills the list: the cursor is on the first record",
         [](SortSearchGrid& t) {
             t.cds.close();
             t.cds.open();
         },
         "100"},
        {"refilled while the grid does not look",
         [](SortSearchGrid& t) {
             t.cds.disableControls();
             t.cds.close();
             t.cds.open();
             t.cds.enableControls();
         },
         "100"},
        {"the current record deleted", [](SortSearchGrid& t) { t.cds.deleteRecord(); }, "121"},
        {"a jump to the first record", [](SortSearchGrid& t) { t.cds.first(); }, "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last constructor argument makes the rows come from a provider, so close and open
        // refill the list as a query would.
        SortSearchGrid t({{"ARTI_COD", "C\xF3"
                                       "digo"}},
                         {{"100"}, {"110"}, {"120"}, {"121"}}, true);
        TDBGridEh& g = t.grid();
        g.KeyDown(Qt::Key_F, Qt::ControlModifier);
        Type(g, "12");
        ASSERT_EQ(t.value(), "120");
        // After the change the search must be gone with its text and its timer, whatever record
        // became current.
        c.change(t);
        EXPECT_EQ(t.value(), c.value);
        EXPECT_FALSE(g.QuickSearch);
        EXPECT_EQ(g.QuickSearchText, "");
        EXPECT_FALSE(t.search->TimerActive());
    }
    // Walks that come back to the same record (printing, saving) leave it on.
    auto t = Articles();
    TDBGridEh& g = t.grid();
    g.KeyDown(Qt::Key_F, Qt::ControlModifier);
    Type(g, "12");
    // The walk runs with controls disabled and returns to the bookmark of 120, so the grid sees
    // the same current record afterwards.
    const std::string bookmark = t.cds.bookmark();
    t.cds.disableControls();
    t.cds.first();
    t.cds.last();
    t.cds.gotoBookmark(bookmark);
    t.cds.enableControls();
    EXPECT_TRUE(g.QuickSearch);
    EXPECT_EQ(g.QuickSearchText, "12");
}

TEST(QuickSearch, CtrlFTwiceOpensTheFindDialog) {
    auto t = Articles();
    TDBGridEh& g = t.grid();
    int opened = 0;
    std::string initial = "unset";
    // The hook stands in for the find dialog and counts its openings.
    t.search->OnOpenFindDialog = [&](TDBGridEh& grid, const std::string& text) {
        EXPECT_EQ(&grid, &g);
        EXPECT_FALSE(grid.QuickSearch) << "quick search ends before the dialog opens";
        ++opened;
        initial = text;
    };
    g.KeyDown(Qt::Key_F, Qt::ControlModifier);
    Type(g, "1");
    // A second Ctrl+F while quick search is on opens the dialog, and the typed 1 is not passed to
    // it: the initial text is empty.
    g.KeyDown(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(initial, "");

    // Without incremental search Ctrl+F opens the dialog at once.
    g.SetOptionsEh(g.OptionsEh().exclude(dghIncSearch));
    // With dghIncSearch excluded, one Ctrl+F goes straight to the dialog and quick search never
    // starts.
    g.KeyDown(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(g.QuickSearch);
}

TEST(QuickSearch, CharactersNeverReachTheEditor) {
    auto t = Articles();
    TDBGridEh& g = t.grid();
    ASSERT_TRUE(g.ShowEditor());
    g.KeyDown(Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(g.EditorMode()) << "Ctrl+F closes the editor";
    EXPECT_TRUE(g.QuickSearch);
    EXPECT_FALSE(g.ShowEditor()) << "the editor stays closed during quick search";
    // While a record is being edited typed characters are swallowed without a search.
    t.cds.edit();
    Type(g, "2");
    EXPECT_EQ(g.QuickSearchText, "");
    EXPECT_FALSE(g.EditorMode());
    EXPECT_EQ(t.cds.state(), TDataSetState::dsEdit);
}

TEST(QuickSearch, TimeoutEndsIt) {
    auto t = Articles();
    TDBGridEh& g = t.grid();
    // 20 is the timeout passed explicitly; TimerActive shows the countdown is running, unlike
    // after Ctrl+F.
    t.search->StartQuickSearch("1", 20, FindDirection::All);
    EXPECT_TRUE(g.QuickSearch);
    EXPECT_TRUE(t.search->TimerActive());
    EXPECT_EQ(t.search->QuickSearchTimeout, 20);
    Type(g, "2"); // keeps the current timeout
    EXPECT_EQ(t.search->QuickSearchTimeout, 20);
    // Runs the event loop for up to 5000 ms until the timer has ended the search.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !g.QuickSearch; }, 5000));
    EXPECT_FALSE(t.search->TimerActive());
    EXPECT_EQ(t.value(), "120") << "the record stays where the search left it";
}

TEST(QuickSearch, PreferIncSearchStartsOnTyping) {
    {
        auto t = Articles();
        // Without dghPreferIncSearch a typed character starts editing the cell instead.
        Type(t.grid(), "2");
        EXPECT_FALSE(t.grid().QuickSearch) << "off in this window: typing opens the editor";
        EXPECT_TRUE(t.grid().EditorMode());
    }
    auto t = Articles();
    TDBGridEh& g = t.grid();
    // With dghPreferIncSearch the same 2 starts a search that finds 200 and uses the class's
    // preferred timeout.
    g.SetOptionsEh(g.OptionsEh().include(dghPreferIncSearch));
    Type(g, "2");
    EXPECT_TRUE(g.QuickSearch);
    EXPECT_EQ(t.value(), "200");
    EXPECT_EQ(t.search->QuickSearchTimeout, TDBGridEhSortSearch::kPreferIncSearchTimeout);
}

TEST(QuickSearch, ClosedRecordSetIgnoresIt) {
    auto t = Articles();
    t.cds.close();
    t.search->StartQuickSearch("1", -1, FindDirection::All);
    EXPECT_FALSE(t.grid().QuickSearch);
}

TEST(QuickSearch, ThroughTheWidgetsKeyEvents) {
    auto t = Articles();
    TDBGridEhWidget& w = *t.widget;
    w.resize(400, 200);
    w.show();
    // The widget must be shown and exposed before it can take the focus that routes the key
    // events.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    w.setFocus();
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(&w, "12");
    EXPECT_EQ(t.value(), "120");
    EXPECT_EQ(t.grid().QuickSearchText, "12");
    QTest::keyClick(&w, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(t.value(), "121");
    // A plain Down through the widget ends the search and moves on from 121 to 125.
    QTest::keyClick(&w, Qt::Key_Down);
    EXPECT_FALSE(t.grid().QuickSearch);
    EXPECT_EQ(t.value(), "125");

    // Ctrl-clicked titles sort when the Ctrl key comes up.
    t.grid().TitleClick(t.col(1), Qt::ControlModifier);
    EXPECT_TRUE(t.grid().SortPending);
    QTest::keyRelease(&w, Qt::Key_Control);
    EXPECT_FALSE(t.grid().SortPending);
    EXPECT_EQ(t.cds.indexName(), "SortIndexEh");
    EXPECT_EQ(t.value(1), "ABEDUL");
}
