// Select-all, what ends it, the selection kinds the export reads, and the view position.
#include "GridFixture.h"
#include "TDBGridColumnEh.h"

#include <gtest/gtest.h>

// One key case: the key, its modifiers, and whether it should end a select-all.
struct EndCase {
    int key;
    Qt::KeyboardModifiers mods;
    bool cleared;
};

TEST(GridSelectAll, WhichKeysEndIt) {
    const std::vector<EndCase> cases = {
        {Qt::Key_Escape, Qt::NoModifier, true},        {Qt::Key_Tab, Qt::NoModifier, true},
        {Qt::Key_Backtab, Qt::ShiftModifier, true},    {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_PageUp, Qt::NoModifier, true},        {Qt::Key_PageDown, Qt::ShiftModifier, true},
        {Qt::Key_Left, Qt::NoModifier, true},          {Qt::Key_Right, Qt::ShiftModifier, true},
        {Qt::Key_PageDown, Qt::ControlModifier, true}, {Qt::Key_Home, Qt::ControlModifier, true},
        {Qt::Key_End, Qt::ControlModifier, true},      {Qt::Key_Up, Qt::ControlModifier, true},
        {Qt::Key_Down, Qt::ControlModifier, true},     {Qt::Key_Up, Qt::NoModifier, false},
        {Qt::Key_Down, Qt::NoModifier, false},         {Qt::Key_Down, Qt::ShiftModifier, false},
        {Qt::Key_Home, Qt::NoModifier, false},         {Qt::Key_End, Qt::NoModifier, false},
        {Qt::Key_Left, Qt::ControlModifier, false},    {Qt::Key_Right, Qt::ControlModifier, false},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh 30-record grid, moved to record 6 so that upward and Home keys
        // have somewhere to go.
        Missing m(30);
        TDBGridEh& g = m.grid();
        m.cds.moveBy(5);
        // Ctrl+A starts the select-all before the key under test is pressed.
        ASSERT_TRUE(g.KeyDown(Qt::Key_A, Qt::ControlModifier));
        ASSERT_EQ(g.Selection().SelectionType(), gstAll);
        g.KeyDown(c.key, c.mods);
        // On failure the key is printed in hex alongside the modifier bits.
        EXPECT_EQ(g.Selection().SelectionType(), c.cleared ? gstNon : gstAll)
            << "key " << std::hex << c.key << " mods " << c.mods.toInt();
    }
}

TEST(GridSelectAll, MouseAndRecordSetEvents) {
    Missing m(10);
    TDBGridEh& g = m.grid();
    int changed = 0;
    g.OnSelectionChanged = [&] { ++changed; };
    ASSERT_TRUE(g.SelectAllCommand());
    EXPECT_EQ(changed, 1);
    g.SelectAllCommand(); // a second select-all changes nothing
    EXPECT_EQ(changed, 1);

    // Secondary button: kept, and the pressed cell becomes current.
    g.MouseDown(Qt::RightButton, Qt::NoModifier, g.CellRect(1, 3).center());
    EXPECT_EQ(g.Selection().SelectionType(), gstAll);
    // CellRect row 3 is record 4; the right-button press moves there without ending the selection.
    EXPECT_EQ(m.cds.recNo(), 4);
    EXPECT_EQ(g.Col(), 1);
    // Primary button with Ctrl: kept; without: cleared.
    g.MouseDown(Qt::LeftButton, Qt::ControlModifier, g.CellRect(0, 2).center());
    g.MouseUp(Qt::LeftButton, Qt::ControlModifier, g.CellRect(0, 2).center());
    EXPECT_EQ(g.Selection().SelectionType(), gstAll);
    // The press alone, before any release, already clears the selection.
    g.MouseDown(Qt::LeftButton, Qt::NoModifier, g.CellRect(0, 2).center());
    EXPECT_EQ(g.Selection().SelectionType(), gstNon);

    // Closing and reopening the record set clears it (F8 again).
    g.SelectAllCommand();
    m.cds.close();
    EXPECT_EQ(g.Selection().SelectionType(), gstNon);
    // createDataSet reopens the set empty; the selection stays cleared.
    m.cds.createDataSet();
    EXPECT_EQ(g.Selection().SelectionType(), gstNon);

    // AllowedSelections without gstAll: cleared, and select-all no longer allowed.
    m.cds.append();
    m.cds.fieldByName("ARTI_COD").setAsString("X");
    m.cds.fieldByName("ARTI_DES").setAsString("Y");
    m.cds.post();
    ASSERT_TRUE(g.SelectAllCommand());
    // Leaving gstAll out of the allowed kinds clears the current select-all and refuses the next
    // one.
    g.SetAllowedSelections({gstRecordBookmarks});
    EXPECT_EQ(g.Selection().SelectionType(), gstNon);
    EXPECT_FALSE(g.SelectAllCommand());
}

TEST(GridSelectAll, NeedsTheActionAnActiveLinkAndRecords) {
    FoundDocs f({{"A1", std::nullopt}});
    EXPECT_TRUE(f.grid().MaySelectAll());
    EXPECT_FALSE(f.grid().SelectAllCommand()); // DBGridEh1 has no geaSelectAllEh
    f.grid().KeyDown(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.grid().Selection().SelectionType(), gstNon);

    Missing empty(0);
    // An empty record set, and a grid with no data source at all, may not select all.
    EXPECT_FALSE(empty.grid().MaySelectAll());
    EXPECT_FALSE(empty.grid().SelectAllCommand());
    TDBGridEh loose;
    EXPECT_FALSE(loose.MaySelectAll());
}

TEST(GridSelection, KindsAsTheExportReadsThem) {
    Missing m(6);
    TDBGridEh& g = m.grid();
    EXPECT_TRUE(g.MaySelect(gstNon));
    EXPECT_FALSE(g.MaySelect(gstRecordBookmarks)); // no dgMultiSelect in this window
    g.SetOptions(g.Options().include(dgMultiSelect));
    EXPECT_TRUE(g.MaySelect(gstRectangle));
    g.SetOptions(g.Options().include(dgRowSelect));
    EXPECT_FALSE(g.MaySelect(gstColumns));
    EXPECT_TRUE(g.MaySelect(gstRecordBookmarks));

    TDBGridEhSelection& sel = g.Selection();
    TBookmarkListEh& rows = g.SelectedRows();
    // Insert keeps bookmarks in record-set order and skips duplicates: inserting 4, 1, 3, 1 gives
    // 1, 3, 4.
    rows.Insert(m.cds.bookmarkAt(4));
    rows.Insert(m.cds.bookmarkAt(1));
    rows.Insert(m.cds.bookmarkAt(3));
    rows.Insert(m.cds.bookmarkAt(1));
    ASSERT_EQ(rows.Count(), 3);
    EXPECT_EQ(rows[0], m.cds.bookmarkAt(1)); // kept in record-set order
    EXPECT_EQ(rows[2], m.cds.bookmarkAt(4));
    sel.SetSelectionType(gstRecordBookmarks);
    EXPECT_TRUE(sel.DataCellSelected(0, m.cds.bookmarkAt(3)));
    EXPECT_FALSE(sel.DataCellSelected(0, m.cds.bookmarkAt(2)));
    rows.Clear();
    // UpdateState turns a bookmark selection with no rows into gstNon.
    sel.UpdateState();
    EXPECT_EQ(sel.SelectionType(), gstNon);

    // The anchor is column 1 at bookmark 4; the extending call (true) to column 0 at bookmark 2
    // yields columns 0 to 1 and rows 2 to 4.
    sel.Rect().Select(1, m.cds.bookmarkAt(4), false);
    sel.Rect().Select(0, m.cds.bookmarkAt(2), true);
    sel.SetSelectionType(gstRectangle);
    EXPECT_EQ(sel.Rect().LeftCol(), 0);
    EXPECT_EQ(sel.Rect().RightCol(), 1);
    EXPECT_EQ(sel.Rect().TopRow(), m.cds.bookmarkAt(2));
    EXPECT_EQ(sel.Rect().BottomRow(), m.cds.bookmarkAt(4));
    EXPECT_TRUE(sel.DataCellSelected(1, m.cds.bookmarkAt(3)));
    EXPECT_FALSE(sel.DataCellSelected(1, m.cds.bookmarkAt(5)));
    EXPECT_FALSE(sel.DataCellSelected(-1, m.cds.bookmarkAt(3)));
    sel.Clear();
    // Clear resets the rectangle's anchor column to -1.
    EXPECT_EQ(sel.Rect().Anchor.Col, -1);

    sel.Columns().Add(&g.Columns()[1]);
    sel.SetSelectionType(gstColumns);
    EXPECT_TRUE(sel.DataCellSelected(1, m.cds.bookmarkAt(0)));
    EXPECT_FALSE(sel.DataCellSelected(0, m.cds.bookmarkAt(0)));
    // Column selection follows the column object, so after the move it is found at index 0.
    g.Columns().Move(1, 0);
    EXPECT_TRUE(sel.DataCellSelected(0, m.cds.bookmarkAt(0))); // follows the column
    sel.Clear();
    EXPECT_EQ(sel.Columns().Count(), 0);
}

TEST(GridViewPosition, SaveAndRestoreKeepRecordAndLine) {
    for (int startRecord : {0, 3, 17, 50, 97, 99}) {
        for (int line : {0, 1, 5, 9}) {
            Missing m(100);
            TDBGridEh& g = m.grid();
            const int rows = g.VisibleDataRowCount();
            ASSERT_GT(rows, 9);
            // Put record startRecord on the wanted line where the data allow it.
            m.cds.setRecNo(std::min(99, startRecord + rows - 1 - line) + 1);
            m.cds.setRecNo(startRecord + 1);
            const int wantRow = g.CurrentRow();
            const int wantTop = g.TopRecord();
            // The walk to the end happens with controls disabled, and the position must be
            // restored before they are enabled again.
            m.cds.disableControls();
            g.SaveViewPosition();
            m.cds.first();
            while (!m.cds.eof())
                m.cds.next();
            g.RestoreViewPosition();
            m.cds.enableControls();
            EXPECT_EQ(m.cds.recNo(), startRecord + 1) << startRecord << "/" << line;
            EXPECT_EQ(g.CurrentRow(), wantRow) << startRecord << "/" << line;
            EXPECT_EQ(g.TopRecord(), wantTop) << startRecord << "/" << line;
        }
    }
}

TEST(GridViewPosition, ShortListAndEmptyList) {
    Missing m(3);
    TDBGridEh& g = m.grid();
    m.cds.last();
    g.SaveViewPosition();
    m.cds.first();
    // In a list shorter than the view, restoring puts record 3 back on row 2.
    g.RestoreViewPosition();
    EXPECT_EQ(m.cds.recNo(), 3);
    EXPECT_EQ(g.CurrentRow(), 2);

    Missing e(0);
    // Save and restore on an empty set must not fail and leave it empty.
    e.grid().SaveViewPosition();
    e.grid().RestoreViewPosition();
    EXPECT_TRUE(e.cds.isEmpty());
}

TEST(GridSelection, MarkingRecordsWithMultiSelect) {
    Missing m(6);
    TDBGridEh& g = m.grid();
    // x = 5 falls in the indicator column; CellRect row 2 is record 3.
    const QPoint indicator2(5, g.CellRect(0, 2).center().y());
    g.MouseDown(Qt::LeftButton, Qt::NoModifier, indicator2); // without dgMultiSelect: a move
    EXPECT_EQ(m.cds.recNo(), 3);
    EXPECT_EQ(g.Selection().SelectionType(), gstNon);

    g.SetOptions(g.Options().include(dgMultiSelect));
    // With dgMultiSelect, the same indicator press marks the record instead of only moving to it.
    g.MouseDown(Qt::LeftButton, Qt::NoModifier, indicator2);
    EXPECT_EQ(g.Selection().SelectionType(), gstRecordBookmarks);
    // Ctrl+click adds row 4; bookmarkAt counts from 0, so the marks are A00002 and A00004.
    g.MouseDown(Qt::LeftButton, Qt::ControlModifier, g.CellRect(1, 4).center());
    g.MouseUp(Qt::LeftButton, Qt::ControlModifier, g.CellRect(1, 4).center());
    ASSERT_EQ(g.SelectedRows().Count(), 2);
    EXPECT_EQ(g.SelectedRows()[0], m.cds.bookmarkAt(2));
    EXPECT_EQ(g.SelectedRows()[1], m.cds.bookmarkAt(4));
    EXPECT_EQ(g.IndicatorMark(), TIndicatorMarkEh::BrowseSelected);
    EXPECT_TRUE(g.CellSelected(0, 2));
    EXPECT_FALSE(g.CellSelected(0, 3));

    // Ctrl+Delete deletes the marked records after the plural question.
    std::string asked;
    g.OnConfirm = [&](const std::string& q) {
        asked = q;
        return true;
    };
    // With marked records, Ctrl+Delete asks the plural question and deletes exactly the marked
    // records.
    g.KeyDown(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(asked, "Delete all selected records?");
    EXPECT_EQ(m.cds.recordCount(), 4);
    EXPECT_EQ(g.Selection().SelectionType(), gstNon);
    EXPECT_FALSE(m.cds.locate("ARTI_COD", {TValue("A00002")}));
    EXPECT_FALSE(m.cds.locate("ARTI_COD", {TValue("A00004")}));
    EXPECT_TRUE(m.cds.locate("ARTI_COD", {TValue("A00003")}));
}
