// The find dialog: its controls and defaults, the column list, the All / Down / Ctrl series,
// the history kept between openings, and opening it from the grid.
#include "GridErrors.h"
#include "SortSearchFixture.h"
#include "TDBGridEhFindDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The display label of the code column. The dialog's column list shows it first.
const std::string kCodigo = "C\xF3"
                            "digo";
// The display label of the description column, the second entry in the column list.
const std::string kDescripcion = "Descripci\xF3n";

// Six articles, A1 to A6. "x" appears in the descriptions of A2 and A4 at the end and of A5 at the
// start. Every code begins with "A", and "a" appears in the descriptions of A2 to A6.
SortSearchGrid Articles() {
    return SortSearchGrid({{"ARTI_COD", kCodigo}, {"ARTI_DES", kDescripcion}}, {{"A1", "tornillo"},
                                                                                {"A2", "tuerca x"},
                                                                                {"A3", "arandela"},
                                                                                {"A4", "clavo x"},
                                                                                {"A5", "x broca"},
                                                                                {"A6", "lija"}});
}

// Returns the combo box's item texts in list order, so tests can compare a whole list at once.
QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Puts the dialog back to the state a first opening has, for tests that need it.
void ResetChoices(TDBGridEhFindDlg& dlg) {
    // Index 0 is "From any part of field" and index 2 of the direction list is "All", as the item
    // orders checked in ControlsTextsAndDefaults show. The dialog is a single instance, so choices
    // left by one test would otherwise carry into the next.
    dlg.cbMatchinType->setCurrentIndex(0);
    dlg.cbFindDirection->setCurrentIndex(2);
    dlg.cbCharCase->setChecked(false);
    dlg.cbUseFormat->setChecked(true);
}

} // namespace

TEST(FindDialog, ControlsTextsAndDefaults) {
    // The defaults are checked only when no earlier test has created the shared dialog, because a
    // created instance keeps the choices that earlier tests left in it.
    const bool firstUse = !TDBGridEhFindDlg::Exists();
    TDBGridEhFindDlg& dlg = TDBGridEhFindDlg::Instance();
    EXPECT_EQ(&dlg, &TDBGridEhFindDlg::Instance()) << "one dialog per program run";
    EXPECT_EQ(dlg.windowTitle(), "Find text");
    if (firstUse) {
        EXPECT_EQ(dlg.cbMatchinType->currentText(), "From any part of field");
        EXPECT_EQ(dlg.cbFindDirection->currentText(), "All");
        EXPECT_FALSE(dlg.cbCharCase->isChecked());
        EXPECT_TRUE(dlg.cbUseFormat->isChecked());
    }
    EXPECT_EQ(Items(dlg.cbMatchinType),
              (QStringList{"From any part of field", "Whole field", "From beging of field"}));
    EXPECT_EQ(Items(dlg.cbFindDirection), (QStringList{"Up", "Down", "All"}));
    EXPECT_EQ(Items(dlg.dbcTreeFindRange), (QStringList{"In all nodes", "In expanded nodes",
                                                        "In current level", "In current node"}));
    EXPECT_EQ(dlg.cbCharCase->text(), "Match &Case");
    EXPECT_EQ(dlg.cbUseFormat->text(), "Match F&ormat");
    EXPECT_EQ(dlg.bFind->text(), "&Find next");
    EXPECT_EQ(dlg.bCancel->text(), "Close");
    EXPECT_TRUE(dlg.bFind->isDefault());
    EXPECT_EQ(dlg.cbText->maxVisibleItems(), 17);
    EXPECT_TRUE(dlg.cbText->isEditable());
    QStringList labels;
    for (QLabel* l : dlg.findChildren<QLabel*>())
        labels << l->text();
    // The label texts keep their ampersands, which mark the mnemonic letters.
    for (const char* text : {"Fi&nd What:", "Find &in:", "Matc&h:", "Sea&rch:", "Find in Tree:"})
        EXPECT_TRUE(labels.contains(text)) << text;

    auto t = Articles();
    t.grid().SetCol(1);
    // Prepare puts the given text into the text box. It fills the column list with the grid's
    // column titles followed by "<All>", selects the grid's current column and starts a new series
    // (FirstSearch).
    dlg.Prepare(t.grid(), "tu");
    EXPECT_EQ(dlg.cbText->currentText(), "tu");
    EXPECT_EQ(Items(dlg.cbFindIn), (QStringList{QString::fromUtf8("Código"),
                                                QString::fromUtf8("Descripción"), "<All>"}));
    EXPECT_EQ(dlg.cbFindIn->currentText(), QString::fromUtf8("Descripción"));
    EXPECT_TRUE(dlg.FirstSearch);
    // The tree row is hidden and the dialog ends above it.
    EXPECT_TRUE(dlg.dbcTreeFindRange->isHidden());
    EXPECT_LE(dlg.height(), dlg.dbcTreeFindRange->geometry().top());
    EXPECT_EQ(dlg.width(), TDBGridEhFindDlg::kClientWidth);
}

TEST(FindDialog, AllThenDownThenCtrlReversed) {
    auto t = Articles();
    TDBGridEhFindDlg& dlg = TDBGridEhFindDlg::Instance();
    ResetChoices(dlg);
    t.grid().SetCol(1);
    // Moving 3 records from the first lands on A4. The first search below still starts at the top.
    t.cds.moveBy(3);
    dlg.Prepare(t.grid(), "x");
    // The first search of an All series starts from the top, so it finds A2 ("tuerca x") even
    // though the grid stands on A4.
    EXPECT_TRUE(dlg.FindNext(Qt::NoModifier));
    EXPECT_EQ(t.value(), "A2") << "the first search with All starts at the top";
    EXPECT_FALSE(dlg.FirstSearch);
    EXPECT_TRUE(dlg.FindNext(Qt::NoModifier));
    EXPECT_EQ(t.value(), "A4") << "the next ones continue below";
    EXPECT_TRUE(dlg.FindNext(Qt::NoModifier));
    EXPECT_EQ(t.value(), "A5");
    // After A5 only A6 ("lija") is below, so the search fails and the grid stays.
    EXPECT_FALSE(dlg.FindNext(Qt::NoModifier));
    EXPECT_EQ(t.value(), "A5") << "nothing more below: the grid stays";
    // Ctrl reverses the direction. Going up from A5, the first match is A4.
    EXPECT_TRUE(dlg.FindNext(Qt::ControlModifier));
    EXPECT_EQ(t.value(), "A4") << "Ctrl searches upwards";

    // A changed text starts a new series from the top.
    dlg.cbText->setEditText("a");
    // Editing the text starts a new series, so the next search begins at the top again.
    EXPECT_TRUE(dlg.FirstSearch);
    // "tornillo" has no "a", so the first match from the top is "tuerca x" in A2.
    EXPECT_TRUE(dlg.FindNext(Qt::NoModifier));
    EXPECT_EQ(t.value(), "A2");

    // Up and Down, and Ctrl turning them round.
    dlg.cbFindDirection->setCurrentText("Up");
    t.cds.last();
    // Up skips the current record: A6's "lija" holds an "a", but the search finds A5 ("x broca").
    EXPECT_TRUE(dlg.FindNext(Qt::NoModifier));
    EXPECT_EQ(t.value(), "A5");
    dlg.cbFindDirection->setCurrentText("Down");
    t.cds.first();
    t.cds.moveBy(3);
    // From A4, Ctrl turns Down into Up, and "arandela" in A3 is the first match above.
    EXPECT_TRUE(dlg.FindNext(Qt::ControlModifier));
    EXPECT_EQ(t.value(), "A3") << "Down turned round is Up";
    // Down from A3 reaches "clavo x" in A4.
    EXPECT_TRUE(dlg.FindNext(Qt::NoModifier));
    EXPECT_EQ(t.value(), "A4");
}

TEST(FindDialog, AllColumnsWalk) {
    auto t = Articles();
    TDBGridEhFindDlg& dlg = TDBGridEhFindDlg::Instance();
    ResetChoices(dlg);
    t.grid().SetCol(1);
    dlg.Prepare(t.grid(), "a");
    // "<All>" searches every column. ResetChoices left Match Case off, so the codes' "A" counts as
    // a match for "a".
    dlg.cbFindIn->setCurrentText("<All>");
    dlg.cbMatchinType->setCurrentText("From beging of field");
    // Starting in Descripción of the first record; Código cells begin with "A" (any case).
    EXPECT_TRUE(dlg.FindNext(Qt::NoModifier));
    EXPECT_EQ(t.value(), "A2");
    EXPECT_EQ(t.grid().Col(), 0) << "the column left of the start only from the second record";
    // The description of A2 ("tuerca x") does not start with "a", so the next match is the code
    // A3.
    EXPECT_TRUE(dlg.FindNext(Qt::NoModifier));
    EXPECT_EQ(t.value(), "A3");
    EXPECT_EQ(t.grid().Col(), 0);
    // The walk moves right within A3, where "arandela" starts with "a".
    EXPECT_TRUE(dlg.FindNext(Qt::NoModifier));
    EXPECT_EQ(t.value(), "A3");
    EXPECT_EQ(t.grid().Col(), 1) << "arandela";
    // Match Case: "a" no longer matches the codes.
    dlg.cbCharCase->setChecked(true);
    // With case counting, the walk from A3's description finds no upper-case "A" codes and no
    // description starting with "a", so it fails and the grid stays.
    EXPECT_FALSE(dlg.FindNext(Qt::NoModifier));
    EXPECT_EQ(t.value(), "A3");
}

TEST(FindDialog, EmptyTextWithEachMatching) {
    auto t = Articles();
    TDBGridEhFindDlg& dlg = TDBGridEhFindDlg::Instance();
    ResetChoices(dlg);
    // Moves to A3 and leaves the grid in the code column.
    t.cds.moveBy(2);
    dlg.Prepare(t.grid(), "");
    // An empty text matched against any part of a field never matches.
    EXPECT_FALSE(dlg.FindNext(Qt::NoModifier)) << "from any part of field: nothing";
    EXPECT_EQ(t.value(), "A3");
    dlg.cbMatchinType->setCurrentText("From beging of field");
    // The search starts at the top, so an empty FromStart text matches the first cell looked at,
    // the code of A1.
    EXPECT_TRUE(dlg.FindNext(Qt::NoModifier));
    EXPECT_EQ(t.value(), "A1") << "matches the first cell looked at";
    dlg.cbMatchinType->setCurrentText("Whole field");
    dlg.cbFindDirection->setCurrentText("Down");
    // Whole field looks for an empty code, and every record has one, so the search fails.
    EXPECT_FALSE(dlg.FindNext(Qt::NoModifier)) << "no empty code";
}

TEST(FindDialog, HistoryIsKeptBetweenOpenings) {
    auto t = Articles();
    TDBGridEhFindDlg& dlg = TDBGridEhFindDlg::Instance();
    // Clears the history that earlier tests added to the shared dialog, so the lists below hold
    // only this test's texts.
    dlg.cbText->clear();
    dlg.Prepare(t.grid(), "");
    dlg.cbText->setEditText("tornillo");
    dlg.FindNext(Qt::NoModifier);
    dlg.cbText->setEditText("LIJA");
    dlg.FindNext(Qt::NoModifier);
    dlg.cbText->setEditText("Tornillo");
    dlg.FindNext(Qt::NoModifier);
    // Each FindNext adds its text to the history. "Tornillo" is left out because "tornillo" is
    // already there in another letter case, but the text box keeps what was typed.
    EXPECT_EQ(Items(dlg.cbText), (QStringList{"tornillo", "LIJA"}))
        << "a text already there in other letter case is not added again";
    EXPECT_EQ(dlg.cbText->currentText(), "Tornillo");
    dlg.cbCharCase->setChecked(true);
    // Preparing again keeps both the history and the Match Case choice that was just set.
    dlg.Prepare(t.grid(), "");
    EXPECT_EQ(Items(dlg.cbText), (QStringList{"tornillo", "LIJA"}));
    EXPECT_TRUE(dlg.cbCharCase->isChecked()) << "choices stay as the user left them";
    // Unchecks Match Case again so the shared dialog is not left with it on.
    dlg.cbCharCase->setChecked(false);
}

TEST(FindDialog, CtrlFTwiceOpensItModallyOverTheGrid) {
    auto t = Articles();
    TDBGridEh& g = t.grid();
    g.SetCol(1);
    ResetChoices(TDBGridEhFindDlg::Instance());
    QString seenCaption;
    bool seenModal = false;
    // The dialog runs modally inside KeyDown, so the test can act on it only from a timer. Every
    // 10 ms the timer looks for the modal dialog, then searches for "clavo" and closes the dialog.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<TDBGridEhFindDlg*>(QApplication::activeModalWidget())) {
            seenModal = dlg->isModal();
            // Records the column the dialog selected, which should be the grid's current column,
            // the description.
            seenCaption = dlg->cbFindIn->currentText();
            dlg->cbText->setEditText("clavo");
            dlg->bFind->click();
            dlg->bCancel->click();
        }
    });
    poll.start();
    // The first Ctrl+F turns on quick search. The second opens the dialog, and KeyDown returns
    // only after the dialog is closed.
    g.KeyDown(Qt::Key_F, Qt::ControlModifier);
    g.KeyDown(Qt::Key_F, Qt::ControlModifier);
    poll.stop();
    EXPECT_TRUE(seenModal);
    EXPECT_EQ(seenCaption, QString::fromUtf8("Descripción"));
    EXPECT_FALSE(TDBGridEhFindDlg::Instance().isVisible());
    // The search inside the dialog moved the grid to A4 ("clavo x").
    EXPECT_EQ(t.value(), "A4");
    // Opening the dialog ended quick search.
    EXPECT_FALSE(g.QuickSearch);
}

TEST(FindDialog, EnterInTheTextBoxFindsNextAndEscCloses) {
    auto t = Articles();
    TDBGridEhFindDlg& dlg = TDBGridEhFindDlg::Instance();
    ResetChoices(dlg);
    t.grid().SetCol(1);
    // Prepare leaves "broca" in the text box, so Return only has to set off the search.
    dlg.Prepare(t.grid(), "broca");
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.activateWindow();
    dlg.cbText->setFocus();
    // Return in the text box presses the default button, Find next, which finds A5.
    QTest::keyClick(dlg.cbText, Qt::Key_Return);
    EXPECT_EQ(t.value(), "A5");
    EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open for further searches";
    // Esc hides the dialog.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(FindDialog, AFailedMoveIsReportedAndTheDialogStays) {
    auto t = Articles();
    TDBGridEhFindDlg& dlg = TDBGridEhFindDlg::Instance();
    ResetChoices(dlg);
    std::vector<std::string> reported;
    // Collects the messages of the errors the grid reports through griderrors. The Restore below
    // removes the handler whenever the test leaves.
    griderrors::SetHandler([&](const std::exception& e) { reported.push_back(e.what()); });
    struct Restore {
        ~Restore() { griderrors::SetHandler(nullptr); }
    } restore;
    // The code field becomes required, so a record without a code cannot be posted.
    t.cds.field(0)->Required = true;
    // Appends a record that has a description but no code, and leaves it in insert state.
    t.cds.append();
    t.cds.field(1)->setAsString("sin codigo");
    dlg.Prepare(t.grid(), "x");
    // The search has to leave the new record. Posting it fails, and the error goes to the handler
    // once instead of escaping from the click.
    dlg.bFind->click();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("must have a value"), std::string::npos) << reported[0];
    // The failed record is not cancelled, so the data set is still in insert state.
    EXPECT_EQ(t.cds.state(), TDataSetState::dsInsert) << "the record that failed stays";
}
