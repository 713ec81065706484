// The grid's core without a screen: which addition answers which hook (GridExtensions), and the
// editor the grid keeps open through its own stores into the record set.
#include "TClientDataSet.h"
#include "TDBGridColumnEh.h"
#include "TDBGridEh.h"
#include "TDBGridEhSortSearch.h"
#include "TDataSource.h"
#include "TField.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A bare grid over an in-memory list of codes, set up as the window's grids are (sorting by
// title click, quick search), without any addition until a test installs one.
struct BareGrid {
    TClientDataSet cds{nullptr, "CRepcliente"};
    TDataSource ds{"DFaltantes"};
    TDBGridEh grid;

    explicit BareGrid(const std::vector<std::string>& codes) {
        cds.addField("ARTI_COD", TFieldType::ftString, 15);
        cds.addField("ARTI_DES", TFieldType::ftString, 60);
        cds.createDataSet();
        for (const std::string& code : codes) {
            cds.append();
            cds.fieldByName("ARTI_COD").setAsString(code);
            cds.post();
        }
        cds.first();
        ds.setDataSet(&cds);
        grid.SetOptionsEh({dghAutoSortMarking, dghMultiSortMarking, dghIncSearch, dghDialogFind});
        grid.ColumnDefValues().Title.TitleButton = true;
        grid.SortLocal = true;
        grid.Columns().BeginUpdate();
        grid.Columns().Add().SetFieldName("ARTI_COD");
        grid.Columns().Add().SetFieldName("ARTI_DES");
        grid.Columns().EndUpdate();
        grid.SetDataSource(&ds);
        grid.SetClientSize(400, 200);
    }

    std::vector<std::string> codes() {
        std::vector<std::string> out;
        for (int p = 0; p < cds.recordCount(); ++p)
            out.push_back(cds.displayTextAt(p, 0));
        return out;
    }
};

} // namespace

TEST(GridExtensions, WithoutAdditionsTheGridHandlesOnlyItsOwnKeysAndClicks) {
    BareGrid b({"B", "A", "C"});
    TDBGridEh& g = b.grid;
    EXPECT_EQ(g.Extensions().SortSearch(), nullptr);

    g.TitleClick(g.Columns()[0], Qt::NoModifier);
    EXPECT_EQ(b.codes(), (std::vector<std::string>{"B", "A", "C"})) << "nobody sorts";
    EXPECT_EQ(g.Columns()[0].Title().SortMarker(), smNoneEh);

    // A marker set from code is only stored: no sort order is kept without the sorting.
    g.Columns()[1].Title().SetSortMarker(smUpEh);
    EXPECT_EQ(g.Columns()[1].Title().SortMarker(), smUpEh);
    EXPECT_TRUE(g.SortOrderColumns.empty());

    EXPECT_FALSE(g.KeyDown(Qt::Key_F, Qt::ControlModifier));
    EXPECT_FALSE(g.QuickSearch);
    // A copy key whose action is allowed is the grid's even when nobody copies.
    g.EditActions = {geaCopyEh};
    EXPECT_TRUE(g.KeyDown(Qt::Key_C, Qt::ControlModifier));
}

TEST(GridExtensions, SortSearchAnswersTitlesSearchKeysAndMoves) {
    BareGrid b({"B", "A", "C"});
    TDBGridEh& g = b.grid;
    TDBGridEhSortSearch& search = g.Extensions().InstallSortSearch();
    EXPECT_EQ(&g.Extensions().InstallSortSearch(), &search) << "one per grid";
    EXPECT_EQ(g.Extensions().SortSearch(), &search);

    // Title click: marker, sort order and the records' order.
    g.TitleClick(g.Columns()[0], Qt::NoModifier);
    EXPECT_EQ(g.Columns()[0].Title().SortMarker(), smDownEh);
    ASSERT_EQ(g.SortOrderColumns.size(), 1u);
    EXPECT_EQ(g.SortOrderColumns[0], &g.Columns()[0]);
    EXPECT_EQ(b.codes(), (std::vector<std::string>{"A", "B", "C"}));

    // Ctrl-click waits for the Ctrl release (KeyUp) or the loss of focus (Exit).
    for (const bool byExit : {false, true}) {
        SCOPED_TRACE(byExit ? "loss of focus" : "Ctrl release");
        g.TitleClick(g.Columns()[0], Qt::ControlModifier);
        EXPECT_TRUE(g.SortPending);
        if (byExit)
            g.Exit();
        else
            g.KeyUp(Qt::Key_Control, Qt::NoModifier);
        EXPECT_FALSE(g.SortPending);
    }

    // Search keys come before the grid's own; a move by other means ends quick search, a
    // column change too; the search's own moves do not.
    int dialogs = 0;
    search.OnOpenFindDialog = [&](TDBGridEh&, const std::string&) { ++dialogs; };
    EXPECT_TRUE(g.KeyDown(Qt::Key_F, Qt::ControlModifier));
    EXPECT_TRUE(g.QuickSearch);
    g.KeyPress('c');
    EXPECT_TRUE(g.QuickSearch) << "the search moved to C itself";
    EXPECT_EQ(b.cds.fieldByName("ARTI_COD").asString(), "C");
    b.cds.first();
    EXPECT_FALSE(g.QuickSearch);
    g.KeyDown(Qt::Key_F, Qt::ControlModifier);
    g.SetCol(1);
    EXPECT_FALSE(g.QuickSearch);
    g.KeyDown(Qt::Key_F, Qt::ControlModifier);
    g.KeyDown(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(dialogs, 1);

    // Options changed: switching multi-column marking off keeps only the first marker.
    g.TitleClick(g.Columns()[0], Qt::ControlModifier);
    g.TitleClick(g.Columns()[1], Qt::ControlModifier);
    g.KeyUp(Qt::Key_Control, Qt::NoModifier);
    ASSERT_EQ(g.SortOrderColumns.size(), 2u);
    g.SetOptionsEh(g.OptionsEh().exclude(dghMultiSortMarking));
    EXPECT_EQ(g.SortOrderColumns.size(), 1u);
    EXPECT_EQ(g.Columns()[1].Title().SortMarker(), smNoneEh);
}

TEST(GridExtensions, OneEditActionHandlerAndNoChain) {
    BareGrid b({"A"});
    TDBGridEh& g = b.grid;
    g.EditActions = {geaCopyEh, geaSelectAllEh};
    std::vector<std::string> calls;
    g.Extensions().SetEditActionHandler([&](TDBGridEh&, TGridEhEditAction) {
        calls.push_back("first");
        return true;
    });
    g.Extensions().SetEditActionHandler([&](TDBGridEh& grid, TGridEhEditAction a) {
        EXPECT_EQ(&grid, &g);
        EXPECT_EQ(a, geaCopyEh);
        calls.push_back("second");
        return true;
    });
    EXPECT_TRUE(g.KeyDown(Qt::Key_Insert, Qt::ControlModifier));
    // Select all is the grid's own action; paste is not allowed here.
    EXPECT_TRUE(g.KeyDown(Qt::Key_A, Qt::ControlModifier));
    EXPECT_FALSE(g.KeyDown(Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
}

// The grid keeps its editor open through the record set's notifications while it stores typed
// text itself. Esc on a modified editor is such a store; when it comes inside another one (a
// column's OnUpdateData handler that rejects the typing), the outer store must still keep the
// editor afterwards, not forget it.
TEST(GridEditorKeeping, AnEscInsideAStoreLeavesTheOuterStoreKeepingTheEditor) {
    BareGrid b({"A1", "A2", "A3"});
    TDBGridEh& g = b.grid;
    g.SetCol(1);
    TDBGridColumnEh& des = g.Columns()[1];
    bool inHandler = false;
    bool editorAfterMove = false;
    std::string recordAfterMove;
    des.OnUpdateData = [&](TDBGridColumnEh&, const std::string* text, const TValue*) {
        if (inHandler || !text || *text != "xy") return false;
        inHandler = true;
        g.KeyDown(Qt::Key_Escape, Qt::NoModifier); // back to the field's text, editor shut
        EXPECT_FALSE(g.EditorMode());
        EXPECT_EQ(b.cds.fieldByName("ARTI_DES").asString(), "");
        g.ShowEditor();
        // The grid is still inside its own store: a move it sets off leaves the editor.
        b.cds.next();
        editorAfterMove = g.EditorMode();
        recordAfterMove = b.cds.fieldByName("ARTI_COD").asString();
        inHandler = false;
        return true;
    };
    ASSERT_TRUE(g.ShowEditor());
    g.SetEditorText("x");
    EXPECT_EQ(b.cds.fieldByName("ARTI_DES").asString(), "x");
    g.SetEditorText("xy");
    EXPECT_EQ(recordAfterMove, "A2");
    EXPECT_TRUE(editorAfterMove);
    // Once the store is over, a move closes the editor again.
    g.HideEditor();
    ASSERT_TRUE(g.ShowEditor());
    b.cds.next();
    EXPECT_FALSE(g.EditorMode());
}

// A store that fails gives the keeping back: the next move closes the editor as usual.
TEST(GridEditorKeeping, AFailedStoreStopsKeepingTheEditor) {
    BareGrid b({"A1", "A2"});
    TDBGridEh& g = b.grid;
    g.SetCol(1);
    g.Columns()[1].OnUpdateData = [](TDBGridColumnEh&, const std::string*, const TValue*) -> bool {
        throw std::runtime_error("rechazado");
    };
    ASSERT_TRUE(g.ShowEditor());
    EXPECT_THROW(g.SetEditorText("x"), std::runtime_error);
    EXPECT_TRUE(g.EditorMode());
    b.cds.cancel();
    b.cds.next();
    EXPECT_FALSE(g.EditorMode());
}
