/*
 * Runs one shared find dialog for the data grid. Instance creates it on first use and deletes it
 * when the application quits. ExecuteFor binds it to one grid, centres it and runs it modally,
 * then drops the grid. Prepare fills the column list from the grid's displayed columns plus an
 * "<All>" entry. FindNext turns the controls into a direction, a match mode and options for
 * FindCellText. FirstSearch is set again when the user changes the text, column or direction,
 * while filling_ keeps the dialog's own changes from setting it.
 */
#include "TDBGridEhFindDlg.h"

#include "FindCellText.h"
#include "GridErrorBox.h"
#include "GridErrors.h"
#include "GridText.h"
#include "TDBGridEh.h"
#include "Windows1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {
// QPointer becomes null once the dialog is deleted, so Instance and Exists then treat it as absent
// and Instance builds a new one.
QPointer<TDBGridEhFindDlg> theDialog;

// Pixel layout: labels on the left, fields from kFieldX, buttons in a column at kButtonX, each
// control row kRowH below the one before.
constexpr int kLabelX = 8;
constexpr int kFieldX = 96;
constexpr int kFieldW = 290;
constexpr int kButtonX = 404;
constexpr int kButtonW = 93;
constexpr int kRowH = 30;
constexpr int kTop = 10;

// FindNext picks the match type by comparing the combo's text with these same strings, so the list
// items and the comparison stay in step; kAnyPart is also the fallback.
const char* const kAll = "<All>";
const char* const kAnyPart = "From any part of field";
const char* const kWholeField = "Whole field";
const char* const kFromStart = "From beging of field";

// The label stands 3 px lower to line its text up with the field, and its buddy lets the &
// mnemonic move the focus to the field; the label is returned so the tree row's label can be
// hidden.
QLabel* RowLabel(QWidget* parent, const char* text, QWidget* buddy, int y) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setBuddy(buddy);
    l->setGeometry(kLabelX, y + 3, kFieldX - kLabelX - 4, 20);
    buddy->setGeometry(kFieldX, y, kFieldW, 24);
    return l;
}
} // namespace

TDBGridEhFindDlg& TDBGridEhFindDlg::Instance() {
    if (!theDialog) {
        theDialog = new TDBGridEhFindDlg();
        // The application owns the dialog: it goes when the program ends.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { delete theDialog.data(); });
    }
    return *theDialog;
}

bool TDBGridEhFindDlg::Exists() {
    return !theDialog.isNull();
}

TDBGridEhFindDlg::TDBGridEhFindDlg(QWidget* parent) : QDialog(parent) {
    UseGridErrorBox();
    setObjectName(QStringLiteral("TDBGridEhFindDlg"));
    setWindowTitle(QStringLiteral("Find text"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    int y = kTop;
    cbText = new QComboBox(this);
    cbText->setObjectName(QStringLiteral("cbText"));
    cbText->setEditable(true);
    cbText->setInsertPolicy(QComboBox::NoInsert);
    cbText->setMaxVisibleItems(17);
    RowLabel(this, "Fi&nd What:", cbText, y);

    y += kRowH;
    cbFindIn = new QComboBox(this);
    cbFindIn->setObjectName(QStringLiteral("cbFindIn"));
    RowLabel(this, "Find &in:", cbFindIn, y);

    y += kRowH;
    cbMatchinType = new QComboBox(this);
    cbMatchinType->setObjectName(QStringLiteral("cbMatchinType"));
    cbMatchinType->addItems({QString::fromLatin1(kAnyPart), QString::fromLatin1(kWholeField),
                             QString::fromLatin1(kFromStart)});
    RowLabel(this, "Matc&h:", cbMatchinType, y);

    y += kRowH;
    cbFindDirection = new QComboBox(this);
    cbFindDirection->setObjectName(QStringLiteral("cbFindDirection"));
    cbFindDirection->addItems(
        {QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("All")});
    cbFindDirection->setCurrentIndex(2);
    RowLabel(this, "Sea&rch:", cbFindDirection, y);

    y += kRowH;
    cbCharCase = new QCheckBox(QStringLiteral("Match &Case"), this);
    cbCharCase->setObjectName(QStringLiteral("cbCharCase"));
    cbCharCase->setGeometry(kFieldX, y, 130, 22);
    cbUseFormat = new QCheckBox(QStringLiteral("Match F&ormat"), this);
    cbUseFormat->setObjectName(QStringLiteral("cbUseFormat"));
    cbUseFormat->setGeometry(kFieldX + 140, y, 140, 22);
    cbUseFormat->setChecked(true);

    y += kRowH;
    // Kept so Prepare can cut the dialog's height to end just above this tree row.
    treeRowTop_ = y;
    dbcTreeFindRange = new QComboBox(this);
    dbcTreeFindRange->setObjectName(QStringLiteral("dbcTreeFindRange"));
    dbcTreeFindRange->addItems({QStringLiteral("In all nodes"), QStringLiteral("In expanded nodes"),
                                QStringLiteral("In current level"),
                                QStringLiteral("In current node")});
    lTreeFindRange = RowLabel(this, "Find in Tree:", dbcTreeFindRange, y);

    bFind = new QPushButton(QStringLiteral("&Find next"), this);
    bFind->setObjectName(QStringLiteral("bFind"));
    bFind->setGeometry(kButtonX, kTop, kButtonW, 26);
    bFind->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("Close"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setGeometry(kButtonX, kTop + kRowH + 2, kButtonW, 26);

    connect(bFind, &QPushButton::clicked, this, [this] {
        // Reads the modifiers held at the click, so Ctrl+Find next reverses the direction inside
        // FindNext.
        griderrors::Guarded([this] { FindNext(QGuiApplication::queryKeyboardModifiers()); });
    });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbText, &QComboBox::editTextChanged, this, [this] { SearchSettingsChanged(); });
    connect(cbFindIn, &QComboBox::currentIndexChanged, this, [this] { SearchSettingsChanged(); });
    connect(cbFindDirection, &QComboBox::currentIndexChanged, this,
            [this] { SearchSettingsChanged(); });

    // The full height includes the tree row; Prepare shrinks it again.
    setFixedSize(kClientWidth, treeRowTop_ + kRowH + 4);
}

void TDBGridEhFindDlg::SearchSettingsChanged() {
    // Only edits by the user restart the search; changes made while filling_ is set leave
    // FirstSearch alone.
    if (!filling_) FirstSearch = true;
}

void TDBGridEhFindDlg::Prepare(TDBGridEh& grid, const std::string& initialText) {
    grid_ = &grid;
    // Clearing and refilling the combos fires their change signals; filling_ keeps those from
    // touching FirstSearch, which is set once at the end instead.
    filling_ = true;
    // The record sets here are never tree-shaped: the tree row is hidden and the dialog ends
    // above it.
    lTreeFindRange->hide();
    dbcTreeFindRange->hide();
    setFixedSize(kClientWidth, treeRowTop_);

    cbText->setEditText(Windows1252::toQString(initialText));

    cbFindIn->clear();
    const TDBGridColumnEh* current = grid.CurrentColumn();
    const std::string currentCaption = current ? current->Title().Caption() : std::string();
    int select = -1;
    const TColumnsEhList& shown = grid.DisplayedColumns();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string caption = shown[i]->Title().Caption();
        // Each item carries its column pointer, and "<All>" carries null, which FindNext reads as
        // "all columns".
        cbFindIn->addItem(Windows1252::toQString(caption),
                          QVariant::fromValue(static_cast<void*>(shown[i])));
        // Picks the first title equal to the current column's caption by AnsiSameText. Example:
        // captions "Name", "City" with "City" current give select 1; without a current column
        // select stays -1 and "<All>" is chosen.
        if (select < 0 && current && gridtext::AnsiSameText(caption, currentCaption))
            select = static_cast<int>(i);
    }
    cbFindIn->addItem(QString::fromLatin1(kAll), QVariant::fromValue(static_cast<void*>(nullptr)));
    cbFindIn->setCurrentIndex(select >= 0 ? select : cbFindIn->count() - 1);

    filling_ = false;
    FirstSearch = true;
    cbText->setFocus(Qt::OtherFocusReason);
}

void TDBGridEhFindDlg::ExecuteFor(TDBGridEh& grid, const std::string& initialText) {
    TDBGridEhFindDlg& dlg = Instance();
    dlg.Prepare(grid, initialText);
    // Without a primary screen the dialog keeps its previous position.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        dlg.move(area.center() - QPoint(dlg.width() / 2, dlg.height() / 2));
    }
    dlg.exec();
    // Later FindNext calls see a null grid and return false instead of searching a grid the dialog
    // no longer serves.
    dlg.grid_ = nullptr;
}

bool TDBGridEhFindDlg::FindNext(Qt::KeyboardModifiers modifiers) {
    const QString text = cbText->currentText();
    // MatchFixedString compares without regard to case, so "abc" and "ABC" share one history
    // entry. The text is recorded even when no search can run below.
    if (cbText->findText(text, Qt::MatchFixedString) < 0) {
        // The history only grows: the text in the box stays as typed.
        filling_ = true;
        cbText->addItem(text);
        cbText->setEditText(text);
        filling_ = false;
    }
    if (!grid_ || !grid_->DataLinkActive()) return false;

    const QString dir = cbFindDirection->currentText();
    FindDirection direction = dir == QLatin1String("Up")     ? FindDirection::Up
                              : dir == QLatin1String("Down") ? FindDirection::Down
                                                             : FindDirection::All;
    // Ctrl flips the direction: Up becomes Down, while Down and All both become Up.
    if (modifiers & Qt::ControlModifier)
        direction = direction == FindDirection::Up ? FindDirection::Down : FindDirection::Up;
    // Once a search has found something, "All" goes on downward from the found cell instead of
    // starting over.
    if (!FirstSearch && direction == FindDirection::All) direction = FindDirection::Down;

    const QString match = cbMatchinType->currentText();
    const FindMatch matching = match == QLatin1String(kWholeField)  ? FindMatch::WholeField
                               : match == QLatin1String(kFromStart) ? FindMatch::FromStart
                                                                    : FindMatch::AnyPart;
    FindOptions options;
    // An unchecked Match Case makes the search ignore case; Match Format compares the text as
    // displayed.
    if (!cbCharCase->isChecked()) options.include(FindOption::CaseInsensitive);
    if (cbUseFormat->isChecked()) options.include(FindOption::MatchDisplayText);
    const int item = cbFindIn->currentIndex();
    auto* column = item >= 0
                       ? static_cast<TDBGridColumnEh*>(cbFindIn->itemData(item).value<void*>())
                       : nullptr;
    // A valid item with a null pointer can only be the "<All>" entry.
    if (item >= 0 && !column) options.include(FindOption::AllColumns);
    // The list was filled from the grid's columns when the dialog opened; a column the grid
    // no longer shows is not looked up through its old pointer (the current column is searched).
    std::string fieldName;
    if (column) {
        bool stillShown = false;
        // Pointers are only compared here; the column is used only once it is found among the
        // grid's displayed columns.
        for (TDBGridColumnEh* c : grid_->DisplayedColumns())
            stillShown = stillShown || c == column;
        if (stillShown) fieldName = column->FieldName();
    }

    const bool found = FindCellText(*grid_, fieldName, Windows1252::fromQString(text), options,
                                    direction, matching);
    // FirstSearch is cleared only after a hit, so a failed first search keeps "All" for the next
    // try.
    if (found) FirstSearch = false;
    return found;
}
