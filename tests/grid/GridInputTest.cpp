// Keys, mouse and the editor, driven on the grid logic without a screen.
#include "GridFixture.h"
#include "TDBGridColumnEh.h"
#include "TDBGridEhSortSearch.h"
#include "TField.h"

#include <gtest/gtest.h>

namespace {

// Centre of a data cell in client coordinates.
QPoint CellPoint(const TDBGridEh& g, int col, int row) {
    // The centre of the rectangle keeps the point clear of the cell's edges, so hit testing lands
    // in the intended cell.
    return g.CellRect(col, row).center();
}

// Down and up at the same point with the same modifiers, with no move in between, so neither a
// drag nor a resize can start.
void Click(TDBGridEh& g, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    g.MouseDown(Qt::LeftButton, mods, p);
    g.MouseUp(Qt::LeftButton, mods, p);
}

// Null maps to "<null>", so a null field can be told apart from an empty string in the
// expectations.
std::string Encontrado(FoundDocs& f) {
    const TField& fld = f.cds.fieldByName("ENCONTRADO");
    return fld.isNull() ? "<null>" : fld.asString();
}

} // namespace

TEST(GridCheckBox, ClicksCycleGrayedCheckedUncheckedAndDeleteClears) {
    FoundDocs f({{"A1", std::nullopt}, {"A2", std::nullopt}});
    TDBGridEh& g = f.grid();
    TDBGridColumnEh& col = g.Columns()[1];
    const QPoint cell = CellPoint(g, 1, 0);
    // A null ENCONTRADO shows as grayed.
    EXPECT_EQ(col.CellCheckState(), cbGrayed);
    // One click on the check-box cell steps the value at once: null goes to "S" and the record
    // enters edit mode.
    Click(g, cell);
    EXPECT_EQ(Encontrado(f), "S");
    EXPECT_EQ(f.cds.state(), TDataSetState::dsEdit);
    EXPECT_EQ(g.IndicatorMark(), TIndicatorMarkEh::Edit);
    Click(g, cell);
    EXPECT_EQ(Encontrado(f), "N");
    Click(g, cell);
    EXPECT_EQ(Encontrado(f), "S");
    EXPECT_FALSE(g.EditorMode()); // a check-box cell never opens the text editor
    // Delete on a check-box cell sets the field back to null rather than deleting the record.
    g.KeyDown(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(Encontrado(f), "<null>");
    EXPECT_EQ(col.CellCheckState(), cbGrayed);
    // Leaving the record posts it.
    g.KeyDown(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(f.cds.state(), TDataSetState::dsBrowse);
    EXPECT_EQ(f.cds.recNo(), 2);
}

TEST(GridCheckBox, SpaceStepsAndOtherCharactersDoNothing) {
    FoundDocs f({{"A1", "s"}, {"A2", "X"}});
    TDBGridEh& g = f.grid();
    g.SetCol(1);
    EXPECT_EQ(g.Columns()[1].CellCheckState(), cbChecked); // lower-case s shows checked
    // Space steps the value: checked "s" becomes "N".
    g.KeyPress(' ');
    EXPECT_EQ(Encontrado(f), "N");
    // A typed 'S' is neither a step nor the start of text editing.
    g.KeyPress('S');
    EXPECT_EQ(Encontrado(f), "N");
    EXPECT_FALSE(g.EditorMode());
    g.KeyDown(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(g.Columns()[1].CellCheckState(), cbGrayed); // "X" is outside the key list
    // Space with Shift also steps; from the grayed state it gives "S", just as from null.
    g.KeyPress(' ', Qt::ShiftModifier);
    EXPECT_EQ(Encontrado(f), "S");
}

TEST(GridCheckBox, ReadOnlyGridOrDoubleClickDoesNotStep) {
    FoundDocs f({{"A1", std::nullopt}});
    TDBGridEh& g = f.grid();
    const QPoint cell = CellPoint(g, 1, 0);
    // With the whole grid read-only, a click does not change the field.
    g.ReadOnly = true;
    Click(g, cell);
    EXPECT_EQ(Encontrado(f), "<null>");
    g.ReadOnly = false;
    int doubleClicks = 0;
    g.OnDblClick = [&] { ++doubleClicks; };
    // The fourth argument marks this press as a double click; OnDblClick fires once but the value
    // does not step.
    g.MouseDown(Qt::LeftButton, Qt::NoModifier, cell, true);
    g.MouseUp(Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(Encontrado(f), "<null>");
    // With DblClickNextVal set, a single click no longer steps the value either.
    g.Columns()[1].DblClickNextVal = true;
    Click(g, cell);
    EXPECT_EQ(Encontrado(f), "<null>");
}

TEST(GridRecords, DownOnLastAppendsAndUpRemovesIt) {
    Missing m(3);
    TDBGridEh& g = m.grid();
    // Ctrl+End goes to the last record, record 3.
    g.KeyDown(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(m.cds.recNo(), 3);
    // Down on the last record appends a new one in insert mode; it is the fourth row, index 3.
    g.KeyDown(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(m.cds.state(), TDataSetState::dsInsert);
    EXPECT_EQ(m.cds.recordCount(), 4);
    EXPECT_EQ(g.IndicatorMark(), TIndicatorMarkEh::Insert);
    EXPECT_EQ(g.CurrentRow(), 3);
    // Down again on the untouched new last record keeps it.
    g.KeyDown(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(m.cds.state(), TDataSetState::dsInsert);
    EXPECT_EQ(m.cds.recordCount(), 4);
    // Up from an inserted record that was never typed into cancels it and returns to record 3 in
    // browse mode.
    g.KeyDown(Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(m.cds.state(), TDataSetState::dsBrowse);
    EXPECT_EQ(m.cds.recordCount(), 3);
    EXPECT_EQ(m.cds.recNo(), 3);
    EXPECT_EQ(g.IndicatorMark(), TIndicatorMarkEh::Browse);
}

TEST(GridRecords, TypedNewRecordIsKeptAndRequiredFieldsReport) {
    Missing m(2);
    TDBGridEh& g = m.grid();
    g.KeyDown(Qt::Key_End, Qt::ControlModifier);
    g.KeyDown(Qt::Key_Down, Qt::NoModifier);
    // A printable key opens the editor with that character as its text.
    g.KeyPress('Z');
    ASSERT_TRUE(g.EditorMode());
    EXPECT_EQ(g.EditorText(), "Z");
    g.SetEditorText("Z9");
    // Up stores the editor's text; ARTI_DES is required, so the post fails and the grid stays.
    EXPECT_THROW(g.KeyDown(Qt::Key_Up, Qt::NoModifier), EDatabaseError);
    EXPECT_EQ(m.cds.state(), TDataSetState::dsInsert);
    // The field already holds "Z9": the editor text is written before the post is tried, and it
    // stays there when the post fails.
    EXPECT_EQ(m.cds.fieldByName("ARTI_COD").asString(), "Z9");
    g.KeyDown(Qt::Key_Escape, Qt::NoModifier); // cancels the new record
    EXPECT_EQ(m.cds.recordCount(), 2);
}

TEST(GridRecords, EnterOnLastColumnGoesToFirstColumnOfNextRecord) {
    Missing m(3);
    TDBGridEh& g = m.grid();
    // Return moves one column to the right on the same record.
    g.KeyDown(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(m.cds.recNo(), 1);
    // Return on the last column wraps to column 0 of the next record; Shift+Return goes back the
    // same way.
    g.KeyDown(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(g.Col(), 0);
    EXPECT_EQ(m.cds.recNo(), 2);
    g.KeyDown(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(m.cds.recNo(), 1);
    g.KeyDown(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(g.Col(), 0);
    // Before the first column of the first record nothing moves.
    g.KeyDown(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(g.Col(), 0);
    EXPECT_EQ(m.cds.recNo(), 1);
    // Tab with Alt is left alone; without dgTabs Tab leaves the grid.
    EXPECT_FALSE(g.KeyDown(Qt::Key_Tab, Qt::AltModifier));
    // KeyDown returns false for a key it does not consume, so the caller can pass it on.
    g.SetOptions(g.Options().exclude(dgTabs));
    EXPECT_FALSE(g.KeyDown(Qt::Key_Tab, Qt::NoModifier));
}

TEST(GridRecords, NavigationKeys) {
    // The client height is 210 instead of 300; the test only needs more than three visible data
    // rows.
    Missing m(100, 10 * 1 + 200);
    TDBGridEh& g = m.grid();
    const int rows = g.VisibleDataRowCount();
    ASSERT_GT(rows, 3);
    // PageDown from record 1 moves by one page: with 8 visible rows the cursor lands on record 9.
    g.KeyDown(Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_EQ(m.cds.recNo(), 1 + rows);
    g.KeyDown(Qt::Key_Down, Qt::ControlModifier); // last visible row
    EXPECT_EQ(g.CurrentRow(), rows - 1);
    g.KeyDown(Qt::Key_Up, Qt::ControlModifier); // first visible row
    EXPECT_EQ(g.CurrentRow(), 0);
    g.KeyDown(Qt::Key_End, Qt::NoModifier); // two columns: last column
    EXPECT_EQ(g.Col(), 1);
    g.KeyDown(Qt::Key_Home, Qt::NoModifier);
    EXPECT_EQ(g.Col(), 0);
    g.KeyDown(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(g.Col(), 1);
    g.KeyDown(Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(g.Col(), 0);
    // Ctrl+End puts record 100 on the last visible row.
    g.KeyDown(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(m.cds.recNo(), 100);
    EXPECT_EQ(g.CurrentRow(), rows - 1);
    g.KeyDown(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(m.cds.recNo(), 1);
    // A negative wheel step moves down: -3 takes record 1 to record 4, and +1 takes it back to
    // record 3.
    g.MouseWheel(-3);
    EXPECT_EQ(m.cds.recNo(), 4);
    g.MouseWheel(1);
    EXPECT_EQ(m.cds.recNo(), 3);
    // With one column Home and End go to the first and last record.
    g.Columns()[1].SetVisible(false);
    g.KeyDown(Qt::Key_End, Qt::NoModifier);
    EXPECT_EQ(m.cds.recNo(), 100);
}

TEST(GridRecords, InsertEscAndCtrlDelete) {
    Missing m(3);
    TDBGridEh& g = m.grid();
    m.cds.next();
    // Insert adds a record in front of the current one, so the new record takes record number 2.
    g.KeyDown(Qt::Key_Insert, Qt::NoModifier);
    EXPECT_EQ(m.cds.state(), TDataSetState::dsInsert);
    EXPECT_EQ(m.cds.recNo(), 2); // before the current record
    g.KeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(m.cds.recordCount(), 3);

    std::vector<std::string> asked;
    bool answer = false;
    // The handler records each question and returns the test's answer, so a refusal can be
    // checked.
    g.OnConfirm = [&](const std::string& q) {
        asked.push_back(q);
        return answer;
    };
    g.KeyDown(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Delete record?");
    EXPECT_EQ(m.cds.recordCount(), 3); // not confirmed: nothing changes
    answer = true;
    // After confirmation record 2 (A00001) is deleted and the cursor lands on the record that
    // followed it.
    g.KeyDown(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(m.cds.recordCount(), 2);
    EXPECT_EQ(m.cds.fieldByName("ARTI_COD").asString(), "A00002");

    // Without alopDeleteEh the question is still asked, but nothing is deleted.
    g.AllowedOperations.exclude(alopDeleteEh);
    g.KeyDown(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(m.cds.recordCount(), 2);
}

TEST(GridRecords, EscRestoresChangedEditorTextFirst) {
    Missing m(2);
    TDBGridEh& g = m.grid();
    // F2 opens the editor on the current cell with the field's text.
    ASSERT_TRUE(g.KeyDown(Qt::Key_F2, Qt::NoModifier));
    ASSERT_TRUE(g.EditorMode());
    EXPECT_EQ(g.EditorText(), "A00000");
    // Changing the editor text puts the record into edit mode.
    g.SetEditorText("CHANGED");
    EXPECT_EQ(m.cds.state(), TDataSetState::dsEdit);
    // The first Esc only restores the editor text and closes the editor; the second one cancels
    // the record's edit.
    g.KeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(g.EditorMode());
    EXPECT_EQ(g.EditorText(), "A00000");
    EXPECT_EQ(m.cds.state(), TDataSetState::dsEdit); // the record itself is still being edited
    g.KeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(m.cds.state(), TDataSetState::dsBrowse);
    EXPECT_EQ(m.cds.fieldByName("ARTI_COD").asString(), "A00000");
}

TEST(GridRecords, EditorTextReachesTheFieldWhenMoving) {
    Missing m(3);
    TDBGridEh& g = m.grid();
    // Q opens the editor on column 0; Tab stores "Q1" in the field, and Down posts the record.
    g.KeyPress('Q');
    g.SetEditorText("Q1");
    g.KeyDown(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(g.Col(), 1);
    g.KeyDown(Qt::Key_Down, Qt::NoModifier);
    // The cursor goes back to record 1 to read the stored value.
    m.cds.first();
    EXPECT_EQ(m.cds.fieldByName("ARTI_COD").asString(), "Q1");
    EXPECT_EQ(m.cds.state(), TDataSetState::dsBrowse);
}

TEST(GridRecords, CtrlQuoteCopiesFromTheRowAbove) {
    Missing m(3);
    TDBGridEh& g = m.grid();
    g.SetCol(1);
    g.KeyDown(Qt::Key_Apostrophe, Qt::ControlModifier); // top row: nothing above
    EXPECT_EQ(m.cds.state(), TDataSetState::dsBrowse);
    g.KeyDown(Qt::Key_Down, Qt::NoModifier);
    // Ctrl+' copies the value of the same column from the row above: record 2 gets "Articulo
    // A00000" and the cursor stays on it.
    g.KeyDown(Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(m.cds.fieldByName("ARTI_DES").asString(), "Articulo A00000");
    EXPECT_EQ(m.cds.recNo(), 2);
}

TEST(GridEditor, WhenTheEditorOpens) {
    Missing m(3);
    TDBGridEh& g = m.grid();
    // A press in a cell that was not current moves there without opening the editor...
    Click(g, CellPoint(g, 1, 1));
    EXPECT_EQ(m.cds.recNo(), 2);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_FALSE(g.EditorMode());
    // ...a second press on the now current cell opens it.
    Click(g, CellPoint(g, 1, 1));
    EXPECT_TRUE(g.EditorMode());
    g.KeyDown(Qt::Key_Escape, Qt::NoModifier);
    // Not while quick search is on, a selection exists, or the cell cannot be changed.
    g.QuickSearch = true;
    EXPECT_FALSE(g.ShowEditor());
    g.QuickSearch = false;
    g.Selection().SelectAll();
    EXPECT_FALSE(g.ShowEditor());
    g.FullClearSelection();
    g.Columns()[1].SetReadOnly(true);
    EXPECT_FALSE(g.ShowEditor());
    // A typed key on a read-only column does not open the editor.
    g.KeyPress('x');
    EXPECT_FALSE(g.EditorMode());
    g.Columns()[1].SetReadOnly(false);
    g.SetOptions(g.Options().exclude(dgEditing));
    EXPECT_FALSE(g.ShowEditor());
}

TEST(GridEditor, LeavingTheGridCancelsAnUntouchedNewRecord) {
    Missing m(2);
    TDBGridEh& g = m.grid();
    g.SetFocused(true);
    g.KeyDown(Qt::Key_Insert, Qt::NoModifier);
    ASSERT_EQ(m.cds.recordCount(), 3);
    // Exit cancels the inserted record because nothing was typed into it, and clears focus.
    g.Exit();
    EXPECT_EQ(m.cds.recordCount(), 2);
    EXPECT_FALSE(g.Focused());
}

TEST(GridKeys, ClosedRecordSetIgnoresKeys) {
    Missing m(2);
    // With the record set closed, KeyDown consumes nothing, typing opens no editor and no
    // indicator mark is shown.
    m.cds.close();
    EXPECT_FALSE(m.grid().KeyDown(Qt::Key_Down, Qt::NoModifier));
    m.grid().KeyPress('a');
    EXPECT_FALSE(m.grid().EditorMode());
    EXPECT_EQ(m.grid().IndicatorMark(), TIndicatorMarkEh::None);
}

TEST(GridKeys, SearchAndClipboardKeysReachTheirAdditions) {
    Missing m(2);
    TDBGridEh& g = m.grid();
    TDBGridEhSortSearch* search = g.Extensions().SortSearch();
    ASSERT_NE(search, nullptr) << "the factory adds sorting and search";
    int dialogs = 0;
    search->OnOpenFindDialog = [&](TDBGridEh&, const std::string&) { ++dialogs; };
    std::vector<TGridEhEditAction> actions;
    g.Extensions().SetEditActionHandler([&](TDBGridEh&, TGridEhEditAction a) {
        actions.push_back(a);
        return true;
    });
    // Search keys are asked first: Ctrl+F starts quick search, a second one opens the dialog.
    EXPECT_TRUE(g.KeyDown(Qt::Key_F, Qt::ControlModifier));
    EXPECT_TRUE(g.QuickSearch);
    EXPECT_TRUE(g.KeyDown(Qt::Key_F, Qt::ControlModifier));
    EXPECT_FALSE(g.QuickSearch);
    EXPECT_EQ(dialogs, 1);
    // Ctrl+C and Ctrl+Insert both reach the handler as geaCopyEh; the handler returns true, so
    // KeyDown reports them handled.
    EXPECT_TRUE(g.KeyDown(Qt::Key_C, Qt::ControlModifier));
    EXPECT_TRUE(g.KeyDown(Qt::Key_Insert, Qt::ControlModifier));
    EXPECT_FALSE(g.KeyDown(Qt::Key_V, Qt::ControlModifier)); // paste is not an action here
    EXPECT_EQ(actions, (std::vector<TGridEhEditAction>{geaCopyEh, geaCopyEh}));
}

TEST(GridTitles, PressAndReleaseInsideIsAClickFourPixelsStartAMove) {
    Missing m(2);
    TDBGridEh& g = m.grid();
    std::vector<std::string> clicked;
    g.OnTitleBtnClick = [&](int, TDBGridColumnEh& c) { clicked.push_back(c.FieldName()); };
    const QPoint title = g.TitleRect(0).center();
    g.MouseDown(Qt::LeftButton, Qt::NoModifier, title);
    EXPECT_TRUE(g.TitlePressed(0));
    // A move of 3 pixels keeps the title pressed, so the release still counts as a click.
    g.MouseMove(Qt::LeftButton, Qt::NoModifier, title + QPoint(3, 0));
    EXPECT_TRUE(g.TitlePressed(0));
    g.MouseUp(Qt::LeftButton, Qt::NoModifier, title + QPoint(3, 0));
    EXPECT_EQ(clicked, std::vector<std::string>{"ARTI_COD"});
    EXPECT_FALSE(g.TitlePressed(0));

    g.MouseDown(Qt::LeftButton, Qt::NoModifier, title);
    // A move of 4 pixels releases the title and starts a column move; MoveTargetX is then
    // non-negative.
    g.MouseMove(Qt::LeftButton, Qt::NoModifier, title + QPoint(0, 4));
    EXPECT_FALSE(g.TitlePressed(0));
    EXPECT_GE(g.MoveTargetX(), 0);
    g.MouseUp(Qt::LeftButton, Qt::NoModifier, title + QPoint(0, 4));
    EXPECT_EQ(clicked.size(), 1u); // a move, not a click

    // Dragging the first title over the second moves the column; it keeps width and title.
    const int width = g.Columns()[0].Width();
    // A sort marker is stored so that the test can check it travels with the moved column.
    g.Columns()[0].Title().StoreSortMarker(smDownEh);
    g.MouseDown(Qt::LeftButton, Qt::NoModifier, title);
    const QPoint second = g.TitleRect(1).center();
    g.MouseMove(Qt::LeftButton, Qt::NoModifier, second);
    g.MouseUp(Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_EQ(clicked.size(), 1u);
    EXPECT_EQ(g.Columns()[1].FieldName(), "ARTI_COD");
    EXPECT_EQ(g.DisplayedColumns()[1]->Width(), width);
    EXPECT_EQ(g.DisplayedColumns()[1]->Title().SortMarker(), smDownEh);

    // Releasing outside the pressed title does nothing.
    g.MouseDown(Qt::LeftButton, Qt::NoModifier, g.TitleRect(0).center());
    // With column moving turned off, dragging outside the title only releases it; the release then
    // fires no click.
    g.SetOptionsEh(g.OptionsEh().exclude(dghColumnMove));
    g.MouseMove(Qt::LeftButton, Qt::NoModifier, QPoint(g.TitleRect(0).center().x(), 200));
    EXPECT_FALSE(g.TitlePressed(0));
    g.MouseUp(Qt::LeftButton, Qt::NoModifier, QPoint(g.TitleRect(0).center().x(), 200));
    EXPECT_EQ(clicked.size(), 1u);
}

TEST(GridTitles, RightButtonStartsAMoveAndTheCornerIsNoButton) {
    Missing m(2);
    TDBGridEh& g = m.grid();
    int clicks = 0;
    g.OnTitleBtnClick = [&](int, TDBGridColumnEh&) { ++clicks; };
    // The right button on a title captures the mouse and drags the column: column 1 ends up first.
    g.MouseDown(Qt::RightButton, Qt::NoModifier, g.TitleRect(1).center());
    EXPECT_TRUE(g.MouseCaptured());
    g.MouseMove(Qt::RightButton, Qt::NoModifier, g.TitleRect(0).center());
    g.MouseUp(Qt::RightButton, Qt::NoModifier, g.TitleRect(0).center());
    EXPECT_EQ(g.Columns()[0].FieldName(), "ARTI_DES");
    Click(g, QPoint(4, 4)); // corner above the indicator
    EXPECT_EQ(clicks, 0);
    // A veto through OnCheckButton keeps the title from acting as a button.
    g.OnCheckButton = [](int, TDBGridColumnEh&, bool& enabled) { enabled = false; };
    // Column moving is turned off so that the left click can only be a title click, which the veto
    // then blocks.
    g.SetOptionsEh(g.OptionsEh().exclude(dghColumnMove));
    Click(g, g.TitleRect(0).center());
    EXPECT_EQ(clicks, 0);
}

TEST(GridTitles, ResizingInTheSevenPixelZoneSetsWidthOnRelease) {
    Missing m(2);
    TDBGridEh& g = m.grid();
    TDBGridColumnEh& cod = g.Columns()[0];
    // lineX is the right edge of the first column; the sizing zone runs from 3 pixels left to 3
    // pixels right of it, 7 pixels in all.
    const int lineX = g.ColumnX(0) + cod.Width();
    const int y = g.TitleRect(0).center().y();
    EXPECT_EQ(g.SizingColumnAt(QPoint(lineX - 3, y)), 0);
    EXPECT_EQ(g.SizingColumnAt(QPoint(lineX + 3, y)), 0);
    EXPECT_EQ(g.SizingColumnAt(QPoint(lineX - 4, y)), -1);
    EXPECT_EQ(g.SizingColumnAt(QPoint(lineX + 4, y)), -1);
    EXPECT_EQ(g.SizingColumnAt(QPoint(lineX, g.TitleRowHeight() + 3)), -1); // title row only

    // The press is 2 pixels right of the line. Moving only moves the sizing line; the width
    // changes on release.
    g.MouseDown(Qt::LeftButton, Qt::NoModifier, QPoint(lineX + 2, y));
    g.MouseMove(Qt::LeftButton, Qt::NoModifier, QPoint(lineX + 22, y));
    EXPECT_EQ(cod.Width(), 71); // no change before the release
    EXPECT_EQ(g.SizingLineX(), lineX + 22);
    g.MouseUp(Qt::LeftButton, Qt::NoModifier, QPoint(lineX + 22, y));
    // The width grows by the pointer's travel, not by its position: 71 + (22 - 2) = 91.
    EXPECT_EQ(cod.Width(), 91);
    // MaxWidth clamps the result: 91 + 50 would be 141, but the width becomes 80.
    cod.MaxWidth = 80;
    const int lineX2 = g.ColumnX(0) + cod.Width();
    g.MouseDown(Qt::LeftButton, Qt::NoModifier, QPoint(lineX2, y));
    g.MouseUp(Qt::LeftButton, Qt::NoModifier, QPoint(lineX2 + 50, y));
    EXPECT_EQ(cod.Width(), 80);

    g.SetOptionsEh(g.OptionsEh().exclude(dghColumnResize));
    EXPECT_EQ(g.SizingColumnAt(QPoint(g.ColumnX(0) + cod.Width(), y)), -1);
}

TEST(GridHighlight, CurrentRowWithAndWithoutFocus) {
    Missing m(3);
    TDBGridEh& g = m.grid();
    g.SetFocused(true);
    EXPECT_EQ(g.CellHighlight(0, 0), TCellHighlightEh::Focused);
    EXPECT_EQ(g.CellHighlight(1, 0), TCellHighlightEh::Focused); // dghRowHighlight
    EXPECT_EQ(g.CellHighlight(0, 1), TCellHighlightEh::Plain);
    g.SetFocused(false);
    EXPECT_EQ(g.CellHighlight(0, 0), TCellHighlightEh::Plain);
    // Without focus the current cell itself is plain, while the other cells of the current row are
    // Unfocused.
    EXPECT_EQ(g.CellHighlight(1, 0), TCellHighlightEh::Unfocused);
    g.SetOptions(g.Options().include(dgAlwaysShowSelection));
    // dgAlwaysShowSelection gives the current cell its own UnfocusedCurrent state.
    EXPECT_EQ(g.CellHighlight(0, 0), TCellHighlightEh::UnfocusedCurrent);

    // The found-documents grid likewise; a select-all marks every cell instead.
    g.SetOptions(g.Options().exclude(dgAlwaysShowSelection));
    g.SetFocused(true);
    // Select-all highlights cells in other rows too: Focused with focus, Unfocused without it,
    // even the current cell.
    g.Selection().SelectAll();
    EXPECT_EQ(g.CellHighlight(1, 2), TCellHighlightEh::Focused);
    g.SetFocused(false);
    EXPECT_EQ(g.CellHighlight(0, 0), TCellHighlightEh::Unfocused);
    EXPECT_EQ(g.CellHighlight(1, 2), TCellHighlightEh::Unfocused);
}

TEST(GridHints, CutOffTextShowsItsTooltipUnlessCtrlIsHeld) {
    Missing m(3);
    TDBGridEh& g = m.grid();
    // At 30 pixels the description no longer fits, so its cells qualify for a hint.
    g.Columns()[1].SetWidth(30);
    const QPoint des = CellPoint(g, 1, 2);
    auto hint = g.CellHintAt(des, Qt::NoModifier);
    ASSERT_TRUE(hint.has_value());
    EXPECT_EQ(hint->text, "Articulo A00002"); // the hovered row, not the current one
    EXPECT_EQ(hint->font.family(), g.Columns()[1].Font().family());
    // Holding Ctrl suppresses the hint.
    EXPECT_FALSE(g.CellHintAt(des, Qt::ControlModifier).has_value());
    EXPECT_FALSE(g.CellHintAt(CellPoint(g, 0, 0), Qt::NoModifier).has_value()); // fits
    g.ShowHint = false;
    EXPECT_FALSE(g.CellHintAt(des, Qt::NoModifier).has_value());

    FoundDocs f({{"A1", std::optional<std::string>("S")}});
    // The check-box column of the other grid gives no text hint.
    EXPECT_FALSE(f.grid().CellHintAt(CellPoint(f.grid(), 1, 0), Qt::NoModifier).has_value());
}

TEST(GridEditor, TypedTextSurvivesAMoveTheGridDoesNotMake) {
    Missing m(3);
    TDBGridEh& g = m.grid();
    g.SetCol(1);
    g.KeyPress('N');
    g.SetEditorText("Nueva descripcion");
    // A move the grid did not make still stores the typed text, posts the record and closes the
    // editor.
    m.cds.next(); // as the navigator does
    EXPECT_EQ(m.cds.state(), TDataSetState::dsBrowse);
    EXPECT_FALSE(g.EditorMode());
    m.cds.first();
    EXPECT_EQ(m.cds.fieldByName("ARTI_DES").asString(), "Nueva descripcion");

    // Esc still brings back both the editor text and the field value.
    g.KeyDown(Qt::Key_F2, Qt::NoModifier);
    g.SetEditorText("otra");
    g.KeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(g.EditorText(), "Nueva descripcion");
    EXPECT_EQ(m.cds.fieldByName("ARTI_DES").asString(), "Nueva descripcion");
    g.KeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(m.cds.state(), TDataSetState::dsBrowse);
}
