/*
 * The grid links to a record set through a data link and keeps the columns and a displayed list of
 * the visible ones. It also keeps a record window (topRecord_ plus the rows that fit) and a cursor
 * made of col_ and the set's current record. Keyboard and mouse input become record moves, editor
 * text, selections and column drags. Geometry comes from a lazily rebuilt layout cache that
 * LayoutChanged marks stale. Data-link notifications resync the window and the editor text.
 * Changes reach the view through hooks such as OnInvalidate, OnLayoutChanged and
 * OnEditorStateChanged, and extensions_ receives search, sort, selection and edit-action events.
 */
#include "TDBGridEh.h"

#include "TClientDataSet.h"
#include "TDataSource.h"
#include "TField.h"
#include "TGridDataLinkEh.h"
#include "Windows1252.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScopedValueRollback>
#include <algorithm>
#include <cstdlib>

namespace {
// Pixel width of the indicator column; FixedLeft adds one grid line to it when dgColLines is on.
constexpr int kIndicatorWidth = 11;
constexpr int kSizingZoneHalf = 3; // 7-pixel zone around a title line
constexpr int kDragThreshold = 3;  // a title press turns into a move beyond this
constexpr int kCellTextPad = 2;
// Questions passed to OnConfirm; DeleteCurrent uses the plural one only when at least two records
// are marked.
const char* const kDeleteRecord = "Delete record?";
const char* const kDeleteSelected = "Delete all selected records?";
} // namespace

// dghColumnResize and dghColumnMove both start on, matching dgColumnResize, because SetOptions and
// SetOptionsEh keep these flags tied.
TDBGridEh::TDBGridEh()
    : dataLink_(std::make_unique<TGridDataLinkEh>(this)), columns_(this), columnDefValues_(this),
      selectedRows_(std::make_unique<TBookmarkListEh>(this)),
      selection_(std::make_unique<TDBGridEhSelection>(this)),
      options_{dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
               dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit},
      optionsEh_{dghFixed3D,      dghHighlightFocus, dghClearSelection, dghDialogFind,
                 dghColumnResize, dghColumnMove,     dghExtendVertLines} {}

TDBGridEh::~TDBGridEh() {
    // The data link is detached first, while the grid's other members still exist.
    dataLink_->setDataSource(nullptr);
}

// ---------------------------------------------------------------- record set link

void TDBGridEh::SetDataSource(TDataSource* ds) {
    // Assigning the current source again returns early, so it does not reset the editor, selection
    // or bindings.
    if (ds == dataSource_) return;
    dataSource_ = ds;
    dataLink_->setDataSource(ds);
    // A new source resets the editor, selections, field bindings and window through
    // DataActiveChanged.
    DataActiveChanged();
}

TClientDataSet* TDBGridEh::DataSet() const {
    return dataSource_ ? dataSource_->DataSet() : nullptr;
}

bool TDBGridEh::DataLinkActive() const {
    return dataLink_->active();
}

// ---------------------------------------------------------------- options

void TDBGridEh::SetOptions(TDBGridOptions options) {
    const bool resizeWas = options_.contains(dgColumnResize);
    // Row selection turns off editing and always-show-editor, so with dgRowSelect no cell editor
    // can open.
    if (options.contains(dgRowSelect)) options.exclude(dgEditing).exclude(dgAlwaysShowEditor);
    options_ = options;
    const bool resizeNow = options_.contains(dgColumnResize);
    // Only a change of dgColumnResize is copied into both Eh flags; turning it off clears
    // dghColumnResize and dghColumnMove, while leaving it alone keeps them as they are.
    if (resizeNow != resizeWas) {
        optionsEh_.set(dghColumnResize, resizeNow);
        optionsEh_.set(dghColumnMove, resizeNow);
    }
    indicatorOptions_.set(gioShowRowIndicatorEh, options_.contains(dgIndicator));
    // Turning editing off closes an open editor without writing its text.
    if (!options_.contains(dgEditing)) HideEditor();
    LayoutChanged();
}

void TDBGridEh::SetOptionsEh(TDBGridEhOptions options) {
    optionsEh_ = options;
    // dgColumnResize stays on only while both Eh flags are on, so resize on with move off clears
    // it.
    options_.set(dgColumnResize,
                 optionsEh_.contains(dghColumnResize) && optionsEh_.contains(dghColumnMove));
    LayoutChanged();
}

void TDBGridEh::SetIndicatorOptions(TDBGridEhIndicatorOptions options) {
    indicatorOptions_ = options;
    options_.set(dgIndicator, options.contains(gioShowRowIndicatorEh));
    LayoutChanged();
}

void TDBGridEh::SetAllowedSelections(TDBGridEhAllowedSelections allowed) {
    allowedSelections_ = allowed;
    const auto kind = selection_->SelectionType();
    // A selection of a kind that is no longer allowed is cleared completely; an empty selection is
    // left alone.
    if (kind != gstNon && !allowed.contains(kind)) FullClearSelection();
}

// ---------------------------------------------------------------- appearance

QFont TDBGridEh::Font() const {
    // Unassigned grid and title fonts follow the application font each time they are read.
    return font_ ? *font_ : QGuiApplication::font();
}
void TDBGridEh::SetFont(const QFont& f) {
    font_ = f;
    LayoutChanged();
}
QFont TDBGridEh::TitleFont() const {
    return titleFont_ ? *titleFont_ : QGuiApplication::font();
}
void TDBGridEh::SetTitleFont(const QFont& f) {
    titleFont_ = f;
    LayoutChanged();
}
QFont TDBGridEh::FooterFont() const {
    // Footer font and colour follow the grid's own Font and Color while unassigned, so changing
    // those changes the footer too.
    return footerFont_ ? *footerFont_ : Font();
}
void TDBGridEh::SetFooterFont(const QFont& f) {
    footerFont_ = f;
    LayoutChanged();
}
QColor TDBGridEh::Color() const {
    return color_ ? *color_ : clWindow();
}
void TDBGridEh::SetColor(const QColor& c) {
    color_ = c;
    Invalidate();
}
QColor TDBGridEh::FixedColor() const {
    return fixedColor_ ? *fixedColor_ : clBtnFace();
}
void TDBGridEh::SetFixedColor(const QColor& c) {
    fixedColor_ = c;
    Invalidate();
}
QColor TDBGridEh::FooterColor() const {
    return footerColor_ ? *footerColor_ : Color();
}
void TDBGridEh::SetFooterColor(const QColor& c) {
    footerColor_ = c;
    Invalidate();
}

// These system colours are read from the application palette on every call, so they follow palette
// changes.
QColor TDBGridEh::clBtnFace() {
    return QGuiApplication::palette().color(QPalette::Button);
}
QColor TDBGridEh::clBtnShadow() {
    return QGuiApplication::palette().color(QPalette::Dark);
}
QColor TDBGridEh::clHighlight() {
    return QGuiApplication::palette().color(QPalette::Highlight);
}
QColor TDBGridEh::clHighlightText() {
    return QGuiApplication::palette().color(QPalette::HighlightedText);
}
QColor TDBGridEh::clWindow() {
    return QGuiApplication::palette().color(QPalette::Base);
}
QColor TDBGridEh::clWindowText() {
    return QGuiApplication::palette().color(QPalette::Text);
}

// ---------------------------------------------------------------- current cell

int TDBGridEh::SelectedIndex() const {
    TDBGridColumnEh* c = CurrentColumn();
    // This is the column's index in the full Columns collection, not its displayed position.
    return c ? c->Index() : -1;
}

void TDBGridEh::SetSelectedIndex(int index) {
    if (index < 0 || index >= columns_.Count()) return;
    const auto& dc = displayedColumns_;
    // A hidden column is not in displayedColumns_, so selecting it by index does nothing.
    auto it = std::find(dc.begin(), dc.end(), &columns_[index]);
    if (it != dc.end()) SetCol(static_cast<int>(it - dc.begin()));
}

void TDBGridEh::SetCol(int displayedPosition) {
    MoveCol(displayedPosition, false);
}

TDBGridColumnEh* TDBGridEh::CurrentColumn() const {
    // A col_ outside the displayed range means there is no current column, for example when no
    // column is visible.
    if (col_ < 0 || col_ >= static_cast<int>(displayedColumns_.size())) return nullptr;
    return displayedColumns_[static_cast<std::size_t>(col_)];
}

bool TDBGridEh::CurrentCellCanModify() {
    TDBGridColumnEh* c = CurrentColumn();
    // The grid's dgEditing comes on top of the column's own checks.
    return c && options_.contains(dgEditing) && c->CanModifyCell();
}

// ---------------------------------------------------------------- selection

bool TDBGridEh::MaySelect(TDBGridEhSelectionType kind) const {
    if (kind == gstNon) return true;
    // Anything other than clearing needs dgMultiSelect and the kind in allowedSelections_.
    if (!options_.contains(dgMultiSelect) || !allowedSelections_.contains(kind)) return false;
    // Rectangle and column selections need a cell cursor, which row selection does not have.
    if ((kind == gstRectangle || kind == gstColumns) && options_.contains(dgRowSelect))
        return false;
    return true;
}

bool TDBGridEh::MaySelectAll() const {
    TClientDataSet* ds = DataSet();
    return DataLinkActive() && !ds->isEmpty() && allowedSelections_.contains(gstAll);
}

void TDBGridEh::ClearSelection() {
    // ClearSelection acts only under dghClearSelection and serves incidental moves;
    // FullClearSelection clears regardless, as Escape does.
    if (optionsEh_.contains(dghClearSelection)) FullClearSelection();
}

void TDBGridEh::FullClearSelection() {
    // Marked records are dropped only under dgMultiSelect; a repaint is requested only when a
    // selection actually existed.
    if (options_.contains(dgMultiSelect)) selectedRows_->Clear();
    if (selection_->SelectionType() != gstNon) {
        selection_->Clear();
        Invalidate();
    }
}

bool TDBGridEh::SelectAllCommand() {
    if (!MaySelectAll() || !EditActions.contains(geaSelectAllEh)) return false;
    selection_->SelectAll();
    return true;
}

bool TDBGridEh::CellSelected(int displayedCol, int windowRow) const {
    const auto kind = selection_->SelectionType();
    if (kind == gstNon) return false;
    // The window row is mapped to a record position; rows past the last record give -1 and are not
    // selected.
    const int pos = RecordAtRow(windowRow);
    if (pos < 0 || displayedCol < 0 || displayedCol >= static_cast<int>(displayedColumns_.size()))
        return false;
    if (kind == gstAll) return true;
    // The record's bookmark and the column's full Columns index identify the cell to the
    // selection.
    const std::string bm = DataSet()->bookmarkAt(pos);
    return selection_->DataCellSelected(
        displayedColumns_[static_cast<std::size_t>(displayedCol)]->Index(), bm);
}

// ---------------------------------------------------------------- view position

void TDBGridEh::SaveViewPosition() {
    // Saves the bookmark of the record on the window's middle line, plus the offset k from it to
    // the current record, so that Restore can put both back.
    savedBookmark_.clear();
    savedOffset_ = 0;
    TClientDataSet* ds = DataSet();
    if (!DataLinkActive() || ds->isEmpty()) return;
    const int r = std::max(0, CurrentRow());
    const int n = std::max(1, WindowRecordCount());
    // With 9 rows and the current record on row 6, k = 6 - 4 + 0 = 2, so the record two above, on
    // middle row 4, is saved. With 10 rows, k = r - 5 + 1 points at row 4.
    const int k = r - (n / 2) + ((n + 1) % 2);
    // The set moves there and back, so the current record is unchanged afterwards.
    ds->moveBy(-k);
    savedBookmark_ = ds->bookmark();
    ds->moveBy(k);
    savedOffset_ = k;
}

void TDBGridEh::RestoreViewPosition() {
    TClientDataSet* ds = DataSet();
    if (!DataLinkActive() || savedBookmark_.empty() || !ds->bookmarkValid(savedBookmark_)) return;
    ds->gotoBookmark(savedBookmark_);
    // A record reached through a bookmark stands on the middle line of the window.
    const int n = std::max(1, std::min(RowsForWindow(), RecordTotal()));
    topRecord_ = CurrentPosition() - (n - 1) / 2;
    ClampTopRecord();
    // Moving by the saved offset returns to the record that was current, which keeps its old
    // window row unless clamping shifted the window.
    ds->moveBy(savedOffset_);
    SyncWindow();
    Invalidate();
}

// ---------------------------------------------------------------- geometry

void TDBGridEh::SetClientSize(int width, int height) {
    // An unchanged size returns early; otherwise the window may now hold a different number of
    // rows.
    if (width == clientWidth_ && height == clientHeight_) return;
    clientWidth_ = width;
    clientHeight_ = height;
    SyncWindow();
    Invalidate();
}

void TDBGridEh::EnsureLayout() const {
    // The cache stays valid until LayoutChanged clears layoutValid_. Because this const method
    // fills colWidths_ and the row heights, those members must be mutable.
    if (layoutValid_) return;
    colWidths_.clear();
    for (TDBGridColumnEh* c : displayedColumns_)
        colWidths_.push_back(c->Width());
    const int lines = options_.contains(dgRowLines) ? 1 : 0;
    // A positive TitleHeight is used as given. Otherwise the tallest of the grid's title font and
    // each displayed column's title font counts: heights 16 and 18 with TitleLines 2 give 18 * 2 +
    // 4 = 40.
    if (TitleHeight > 0) {
        titleRowH_ = TitleHeight;
    } else {
        int h = QFontMetrics(TitleFont()).height();
        for (TDBGridColumnEh* c : displayedColumns_)
            h = std::max(h, QFontMetrics(c->Title().Font()).height());
        titleRowH_ = h * std::max(1, TitleLines) + 4;
    }
    // One pixel is added to both heights when dgRowLines is on, so the 40 above becomes 41.
    titleRowH_ += lines;
    // A font 15 high with RowLines 1 gives 15 + 3 = 18, or 19 with row lines.
    dataRowH_ =
        RowHeight > 0 ? RowHeight : QFontMetrics(Font()).height() * std::max(1, RowLines) + 3;
    dataRowH_ += lines;
    layoutValid_ = true;
}

int TDBGridEh::IndicatorWidth() const {
    return options_.contains(dgIndicator) ? kIndicatorWidth : 0;
}

int TDBGridEh::FixedLeft() const {
    if (!options_.contains(dgIndicator)) return 0;
    // The fixed area is the indicator plus one grid line when column lines are drawn, for example
    // 11 + 1 = 12.
    return kIndicatorWidth + (options_.contains(dgColLines) ? GridLineWidth() : 0);
}

int TDBGridEh::TitleRowHeight() const {
    // Without dgTitles the title row takes no space, and the cache is not built.
    if (!options_.contains(dgTitles)) return 0;
    EnsureLayout();
    return titleRowH_;
}

int TDBGridEh::DataRowHeight() const {
    EnsureLayout();
    return dataRowH_;
}

int TDBGridEh::VisibleDataRowCount() const {
    const int h = clientHeight_ - TitleRowHeight();
    // Integer division leaves out a partly visible last row: client 200, title 41 and rows of 19
    // give 159 / 19 = 8 rows.
    return h > 0 ? h / DataRowHeight() : 0;
}

int TDBGridEh::RowsForWindow() const {
    // At least one row, so the window arithmetic still has a current row in a very small client
    // area.
    return std::max(1, VisibleDataRowCount());
}

int TDBGridEh::CurrentPosition() const {
    if (!DataLinkActive()) return -1;
    TClientDataSet* ds = DataSet();
    const int rn = ds->recNo();
    // recNo is 1-based and is turned into a 0-based position.
    if (rn > 0) return rn - 1;
    // An appended record with no recNo yet sits after the counted ones.
    if (ds->state() == TDataSetState::dsInsert)
        return ds->recordCount(); // appended, not counted yet
    return -1;
}

int TDBGridEh::RecordTotal() const {
    if (!DataLinkActive()) return 0;
    // The total includes a pending new record: 10 counted records and an appended one at position
    // 10 give 11.
    return std::max(DataSet()->recordCount(), CurrentPosition() + 1);
}

int TDBGridEh::WindowRecordCount() const {
    // Rows that actually hold records: 8 rows, 11 records and topRecord_ 5 give 6.
    return std::max(0, std::min(RowsForWindow(), RecordTotal() - topRecord_));
}

int TDBGridEh::CurrentRow() const {
    const int cur = CurrentPosition();
    if (cur < 0) return -1;
    const int r = cur - topRecord_;
    // -1 when the current record lies outside the window, which blocks, for example,
    // CopyValueFromRowAbove.
    return r >= 0 && r < RowsForWindow() ? r : -1;
}

int TDBGridEh::RecordAtRow(int row) const {
    // One row beyond the fully visible count is accepted: the partly shown row at the bottom that
    // HitTest can report.
    if (row < 0 || row >= RowsForWindow() + 1) return -1;
    const int pos = topRecord_ + row;
    return pos < RecordTotal() ? pos : -1;
}

void TDBGridEh::ClampTopRecord() {
    // 11 records with 8 rows give a largest top of 3, so the window never ends below the last
    // record.
    const int maxTop = std::max(0, RecordTotal() - RowsForWindow());
    topRecord_ = std::clamp(topRecord_, 0, maxTop);
}

void TDBGridEh::SyncWindow() {
    const int cur = CurrentPosition();
    const int rows = RowsForWindow();
    // Without a current record the window returns to the top.
    if (cur < 0) {
        topRecord_ = 0;
        return;
    }
    // The window scrolls only as far as needed: with 8 rows and topRecord_ 0, current position 10
    // gives top 3.
    if (cur < topRecord_)
        topRecord_ = cur;
    else if (cur >= topRecord_ + rows)
        topRecord_ = cur - rows + 1;
    ClampTopRecord();
}

void TDBGridEh::SetLeftCol(int displayedPosition) {
    const int n = static_cast<int>(displayedColumns_.size());
    // Clamped to the displayed columns. Horizontal scrolling leaves the layout cache valid, so
    // only the repaint and layout hooks are called.
    displayedPosition = std::clamp(displayedPosition, 0, std::max(0, n - 1));
    if (displayedPosition == leftCol_) return;
    leftCol_ = displayedPosition;
    Invalidate();
    if (OnLayoutChanged) OnLayoutChanged();
    extensions_.LayoutChanged();
}

int TDBGridEh::ColumnX(int displayedPosition) const {
    EnsureLayout();
    const int line = options_.contains(dgColLines) ? GridLineWidth() : 0;
    int x = FixedLeft();
    // Offsets run from FixedLeft; columns left of leftCol_ get positions to its left, behind the
    // fixed area. With FixedLeft 12, widths 64 and 80 and 1-pixel lines, column 2 starts at 12 +
    // 65 + 81 = 158.
    if (displayedPosition >= leftCol_) {
        for (int i = leftCol_; i < displayedPosition; ++i)
            x += colWidths_[static_cast<std::size_t>(i)] + line;
    } else {
        for (int i = displayedPosition; i < leftCol_; ++i)
            x -= colWidths_[static_cast<std::size_t>(i)] + line;
    }
    return x;
}

QRect TDBGridEh::CellRect(int displayedCol, int windowRow) const {
    EnsureLayout();
    if (displayedCol < 0 || displayedCol >= static_cast<int>(colWidths_.size())) return {};
    const int lines = options_.contains(dgRowLines) ? GridLineWidth() : 0;
    // The cell starts below the title row at windowRow data rows down, and its height leaves out
    // the row line.
    return QRect(ColumnX(displayedCol), TitleRowHeight() + windowRow * dataRowH_,
                 colWidths_[static_cast<std::size_t>(displayedCol)], dataRowH_ - lines);
}

QRect TDBGridEh::TitleRect(int displayedCol) const {
    EnsureLayout();
    if (displayedCol < 0 || displayedCol >= static_cast<int>(colWidths_.size())) return {};
    const int lines = options_.contains(dgRowLines) ? GridLineWidth() : 0;
    return QRect(ColumnX(displayedCol), 0, colWidths_[static_cast<std::size_t>(displayedCol)],
                 TitleRowHeight() - lines);
}

TGridCoordEh TDBGridEh::HitTest(QPoint p) const {
    TGridCoordEh c;
    // Points outside the client area return the coordinate as constructed, with no hit.
    if (p.x() < 0 || p.y() < 0 || p.x() >= clientWidth_ || p.y() >= clientHeight_) return c;
    EnsureLayout();
    const int titleH = TitleRowHeight();
    const int line = options_.contains(dgColLines) ? GridLineWidth() : 0;
    const bool inFixed = p.x() < FixedLeft();
    if (!inFixed) {
        // Each column's zone includes its trailing grid line; the scan stops at the first column
        // that starts right of the point.
        for (int i = leftCol_; i < static_cast<int>(colWidths_.size()); ++i) {
            const int x0 = ColumnX(i);
            if (x0 > p.x()) break;
            if (p.x() < x0 + colWidths_[static_cast<std::size_t>(i)] + line) {
                c.col = i;
                break;
            }
        }
    }
    // In the title row the fixed area is the corner, and space past the last column hits nothing.
    if (p.y() < titleH) {
        c.area = inFixed ? TGridCoordEh::Corner
                         : (c.col >= 0 ? TGridCoordEh::Title : TGridCoordEh::Nowhere);
        return c;
    }
    const int row = (p.y() - titleH) / dataRowH_;
    // A row without a record drops the column too, so a click below the last record hits nothing.
    if (RecordAtRow(row) < 0) {
        c.col = -1;
        return c;
    }
    c.row = row;
    if (inFixed)
        c.area = TGridCoordEh::Indicator;
    else
        c.area = c.col >= 0 ? TGridCoordEh::Data : TGridCoordEh::Nowhere;
    return c;
}

int TDBGridEh::SizingColumnAt(QPoint p) const {
    if (!optionsEh_.contains(dghColumnResize) || p.y() < 0 || p.y() >= TitleRowHeight()) return -1;
    EnsureLayout();
    const int line = options_.contains(dgColLines) ? GridLineWidth() : 0;
    // A line wider than 6 pixels is its own sizing zone.
    const int half = line > 6 ? 0 : kSizingZoneHalf;
    for (int i = leftCol_; i < static_cast<int>(colWidths_.size()); ++i) {
        const int lineX = ColumnX(i) + colWidths_[static_cast<std::size_t>(i)];
        if (lineX - half > p.x()) break;
        // The leftmost column whose zone contains the point wins.
        if (p.x() <= lineX + std::max(half, line - 1)) return i;
    }
    return -1;
}

bool TDBGridEh::SizingCursorAt(QPoint p) const {
    // During a sizing drag the cursor stays the sizing cursor wherever the mouse goes.
    return dragMode_ == DragMode::ColumnSizing ||
           (dragMode_ == DragMode::None && SizingColumnAt(p) >= 0);
}

// ---------------------------------------------------------------- painting support

TCellHighlightEh TDBGridEh::CellHighlight(int displayedCol, int windowRow) const {
    const int pos = RecordAtRow(windowRow);
    if (pos < 0) return TCellHighlightEh::Plain;
    const bool selected = CellSelected(displayedCol, windowRow);
    // The current row is matched by record position, so with dgRowSelect every cell of that row
    // counts as the current cell.
    const bool curRow = pos == CurrentPosition();
    const bool rowSelect = options_.contains(dgRowSelect);
    const bool curCell = curRow && (displayedCol == col_ || rowSelect);
    const bool showUnfocused = options_.contains(dgAlwaysShowSelection);
    bool highlighted = selected;
    // The current cell is highlighted only with dghHighlightFocus, and only while focused or with
    // dgAlwaysShowSelection.
    if (curCell && optionsEh_.contains(dghHighlightFocus) && (focused_ || showUnfocused))
        highlighted = true;
    // The other cells of the current row are highlighted under dghRowHighlight, but only while
    // nothing is selected.
    if (curRow && !curCell && optionsEh_.contains(dghRowHighlight) &&
        selection_->SelectionType() == gstNon)
        highlighted = true;
    if (!highlighted) return TCellHighlightEh::Plain;
    // A focused grid uses the focused style for every highlighted cell; an unfocused one marks the
    // current cell apart only under dgAlwaysShowSelection.
    if (focused_) return TCellHighlightEh::Focused;
    if (curCell && showUnfocused) return TCellHighlightEh::UnfocusedCurrent;
    return TCellHighlightEh::Unfocused;
}

TIndicatorMarkEh TDBGridEh::IndicatorMark() const {
    if (CurrentPosition() < 0) return TIndicatorMarkEh::None;
    // Edit and insert states outrank quick search, which outranks the marked-record mark.
    switch (DataSet()->state()) {
    case TDataSetState::dsEdit:
        return TIndicatorMarkEh::Edit;
    case TDataSetState::dsInsert:
        return TIndicatorMarkEh::Insert;
    default:
        break;
    }
    if (QuickSearch) return TIndicatorMarkEh::BrowseQuickSearch;
    if (selection_->SelectionType() == gstRecordBookmarks && selectedRows_->CurrentRowSelected())
        return TIndicatorMarkEh::BrowseSelected;
    return TIndicatorMarkEh::Browse;
}

bool TDBGridEh::TitlePressed(int displayedCol) const {
    // The title looks pressed only during a title-button press while the mouse is still over that
    // title.
    return dragMode_ == DragMode::TitlePress && titleButtonPress_ && titleDown_ &&
           dragCol_ == displayedCol;
}

void TDBGridEh::SetFocused(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    Invalidate();
}

int TDBGridEh::SizingLineX() const {
    // -1 means there is no sizing line to draw.
    return dragMode_ == DragMode::ColumnSizing ? dragPos_.x() : -1;
}

int TDBGridEh::MoveTargetX() const {
    if (dragMode_ != DragMode::ColumnMoving || moveTarget_ < 0) return -1;
    // The mark stands on the left edge of the landing column when moving left, on its right
    // edge when moving right.
    if (moveTarget_ <= dragCol_) return ColumnX(moveTarget_);
    // Moving column 1 onto column 3 draws the mark at column 3's right edge.
    return ColumnX(moveTarget_) + colWidths_[static_cast<std::size_t>(moveTarget_)];
}

std::optional<TCellHintEh> TDBGridEh::CellHintAt(QPoint p, Qt::KeyboardModifiers modifiers) const {
    // Hints are off while the mouse is captured or Ctrl is held.
    if (!ShowHint || MouseCaptured() || (modifiers & Qt::ControlModifier) || !DataLinkActive())
        return std::nullopt;
    const TGridCoordEh hit = HitTest(p);
    if (hit.area != TGridCoordEh::Data) return std::nullopt;
    TDBGridColumnEh* col = displayedColumns_[static_cast<std::size_t>(hit.col)];
    if (!col->ToolTips()) return std::nullopt;
    // The cell under an open editor gives no hint; the editor shows its own text.
    if (editorMode_ && hit.row == CurrentRow() && hit.col == col_) return std::nullopt;
    TClientDataSet* ds = DataSet();
    // The field reads below run inside a ReadingScope for the hovered record's position, which
    // need not be the current one.
    TClientDataSet::ReadingScope scope(*ds, RecordAtRow(hit.row));
    const QRect cell = CellRect(hit.col, hit.row);
    TCellHintEh hint;
    hint.font = col->Font();
    QFontMetrics fm(hint.font);
    if (col->ColumnKind() == TColumnKindEh::CheckboxKind) {
        // The PickList supplies a caption per state: index 0 for checked, 1 for unchecked, 2 for
        // grayed. A missing caption gives no hint.
        const int i = col->CellCheckState() == cbChecked     ? 0
                      : col->CellCheckState() == cbUnchecked ? 1
                                                             : 2;
        if (i >= static_cast<int>(col->PickList.size())) return std::nullopt;
        hint.text = col->PickList[static_cast<std::size_t>(i)];
        hint.rect =
            QRect(cell.left() + kCellTextPad, cell.top(),
                  fm.horizontalAdvance(Windows1252::toQString(hint.text)) + 2 * kCellTextPad,
                  cell.height());
        return hint;
    }
    hint.text = col->CellDisplayText();
    if (hint.text.empty()) return std::nullopt;
    const QString qtext = Windows1252::toQString(hint.text);
    const int textW = fm.horizontalAdvance(qtext);
    const int areaW = cell.width() - 2 * kCellTextPad;
    // Unwrapped text counts as cut when it is wider than the cell minus padding: a cell of 80
    // leaves 76, so text 90 wide is cut.
    bool cut = textW > areaW;
    if (col->WordWrap) {
        const QRect needed =
            fm.boundingRect(QRect(0, 0, std::max(1, areaW), 100000), Qt::TextWordWrap, qtext);
        cut = needed.height() > cell.height() - kCellTextPad;
    }
    // Right-justified text in a cell that reaches past the client edge or lies partly behind the
    // fixed area gets a hint even when it fits the cell.
    const bool rightCut = col->Alignment() == taRightJustify &&
                          (cell.right() >= clientWidth_ || cell.left() < FixedLeft());
    if (!cut && !rightCut) return std::nullopt;
    int x = cell.left() + kCellTextPad;
    // The hint's x follows the same alignment the text uses in the cell, so the hint covers the
    // text.
    if (col->Alignment() == taRightJustify)
        x = cell.right() - kCellTextPad - textW;
    else if (col->Alignment() == taCenter)
        x = cell.left() + (cell.width() - textW) / 2;
    hint.rect = QRect(x - kCellTextPad, cell.top(), textW + 2 * kCellTextPad + 1, cell.height());
    bool show = true;
    if (OnDataHintShow) {
        // The handler works on a copy; it may change text and rect, or set show to false to veto
        // the hint. The const_cast lets the hook receive a non-const grid.
        TCellHintEh copy = hint;
        const_cast<TDBGridEh*>(this)->OnDataHintShow(*const_cast<TDBGridEh*>(this), copy, show);
        hint = copy;
    }
    if (!show) return std::nullopt;
    return hint;
}

// ---------------------------------------------------------------- cell editor

bool TDBGridEh::CanEditShow() {
    // The editor needs an active link and dgEditing, and no row selection.
    if (!DataLinkActive() || !options_.contains(dgEditing) || options_.contains(dgRowSelect))
        return false;
    TDBGridColumnEh* c = CurrentColumn();
    if (!c || QuickSearch) return false;
    const auto kind = c->ColumnKind();
    // Check-box and key-image cells change by space or click and never get a text editor.
    if (kind == TColumnKindEh::CheckboxKind || kind == TColumnKindEh::KeyImageKind) return false;
    // Under dghClearSelection an existing selection keeps the editor closed.
    if (optionsEh_.contains(dghClearSelection) && selection_->SelectionType() != gstNon)
        return false;
    // A non-empty set without a current position blocks editing; an empty set is allowed, because
    // typing appends a record.
    if (CurrentPosition() < 0 && !DataSet()->isEmpty()) return false;
    return c->CanModifyCell();
}

bool TDBGridEh::ShowEditor() {
    // An open editor counts as success and its text is not reread.
    if (editorMode_) return true;
    if (!CanEditShow()) return false;
    editorMode_ = true;
    editorModified_ = false;
    TField* f = CurrentColumn()->ResolveField();
    editorText_ = f ? f->editText() : std::string();
    // The original text is kept so that Escape can restore both the editor and the field.
    editorOriginal_ = editorText_;
    if (OnEditorStateChanged) OnEditorStateChanged();
    Invalidate();
    return true;
}

void TDBGridEh::HideEditor() {
    if (!editorMode_) return;
    editorMode_ = false;
    editorModified_ = false;
    if (OnEditorStateChanged) OnEditorStateChanged();
    Invalidate();
}

void TDBGridEh::SetEditorText(const std::string& text) {
    // Unless the editor is open and the text changed, nothing happens, so no edit or append
    // starts.
    if (!editorMode_ || text == editorText_) return;
    editorText_ = text;
    editorModified_ = true;
    // The record enters edit mode with the first change, as the indicator then shows.
    TClientDataSet* ds = DataSet();
    if (ds && ds->state() == TDataSetState::dsBrowse) {
        // While keepEditor_ is set, DataChanged and DataScrolled leave the editor and its text
        // alone during the edit or append that follows; the rollback restores the old value at the
        // end of the block.
        const QScopedValueRollback keep(keepEditor_, true);
        if (ds->isEmpty())
            ds->append();
        else
            ds->edit();
    }
    // Text fields take the text at once: a move that the grid does not see coming (the
    // navigator, another window's command) then posts what was typed instead of dropping it.
    // Other fields convert on leaving the cell, where a bad number can be reported once.
    TDBGridColumnEh* c = CurrentColumn();
    TField* f = c ? c->ResolveField() : nullptr;
    // Only string and fixed-char fields are written at once, and only once the record is actually
    // in edit or insert state.
    if (f && (f->DataType == TFieldType::ftString || f->DataType == TFieldType::ftFixedChar) &&
        ds && (ds->state() == TDataSetState::dsEdit || ds->state() == TDataSetState::dsInsert)) {
        // The same guard stops the field's change notice from overwriting editorText_ with the
        // field's text.
        const QScopedValueRollback keep(keepEditor_, true);
        c->UpdateDataText(editorText_);
    }
    Invalidate();
}

void TDBGridEh::UpdateData() {
    // Text typed without a change since the last write is not written again.
    if (!editorMode_ || !editorModified_) return;
    TDBGridColumnEh* c = CurrentColumn();
    TClientDataSet* ds = DataSet();
    if (!c || !ds || !ds->active()) return;
    if (ds->state() == TDataSetState::dsBrowse) ds->edit();
    // The flag is cleared before the write, so a data-change notice it triggers reloads
    // editorText_ from the field's edit text.
    editorModified_ = false;
    c->UpdateDataText(editorText_);
}

// ---------------------------------------------------------------- keyboard

bool TDBGridEh::HandleEditActionKey(int key, Qt::KeyboardModifiers modifiers) {
    // Only Shift, Ctrl and Alt count, so Ctrl+C with another modifier, such as keypad, still
    // copies.
    const auto mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    std::optional<TGridEhEditAction> action;
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_C:
        case Qt::Key_Insert:
            action = geaCopyEh;
            break;
        case Qt::Key_A:
            action = geaSelectAllEh;
            break;
        case Qt::Key_V:
            action = geaPasteEh;
            break;
        case Qt::Key_X:
            action = geaCutEh;
            break;
        default:
            break;
        }
    } else if (mods == Qt::ShiftModifier) {
        if (key == Qt::Key_Insert)
            action = geaPasteEh;
        else if (key == Qt::Key_Delete)
            action = geaCutEh;
    }
    // Keys whose action is missing from EditActions fall through to the rest of KeyDown.
    if (!action || !EditActions.contains(*action)) return false;
    if (*action == geaSelectAllEh)
        SelectAllCommand();
    else
        extensions_.EditAction(*action);
    return true;
}

bool TDBGridEh::KeyEndsSelectAll(int key, Qt::KeyboardModifiers modifiers) const {
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return options_.contains(dgTabs) && !(modifiers & Qt::AltModifier);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return !ctrl && optionsEh_.contains(dghEnterAsTab);
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Page keys end a selection unless Ctrl and Shift are both held.
        return !ctrl || !shift;
    case Qt::Key_Left:
    case Qt::Key_Right:
        return !ctrl;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Up and Down end a selection only with Ctrl alone.
        return ctrl && !shift;
    case Qt::Key_Home:
    case Qt::Key_End:
        // With Ctrl, Home and End end a selection unless Shift is also held.
        if (ctrl) return !shift;
        // Without Ctrl these move between columns, unless there is nowhere to move sideways.
        return displayedColumns_.size() < 2 || options_.contains(dgRowSelect);
    default:
        return false;
    }
}

bool TDBGridEh::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (!DataLinkActive()) return false;
    // The search extension sees keys first, then the clipboard and select-all shortcuts.
    if (extensions_.SearchKeyDown(key, modifiers)) return true;
    if (HandleEditActionKey(key, modifiers)) return true;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    // Escape clears every selection; other ending keys clear it only under dghClearSelection.
    if (selection_->SelectionType() != gstNon && KeyEndsSelectAll(key, modifiers)) {
        if (key == Qt::Key_Escape)
            FullClearSelection();
        else
            ClearSelection();
    }
    TClientDataSet* ds = DataSet();
    const int lastCol = static_cast<int>(displayedColumns_.size()) - 1;
    // With fewer than two columns, or with row selection, Home and End move between records
    // instead of columns.
    const bool recordKeysForHomeEnd = lastCol < 1 || options_.contains(dgRowSelect);
    const int cur = CurrentPosition();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // In right-to-left layouts Left and Right swap directions.
        const bool forward =
            (key == Qt::Key_Right) != (QGuiApplication::layoutDirection() == Qt::RightToLeft);
        // Ctrl jumps to the first or last column; row selection scrolls the view sideways instead
        // of moving the cursor.
        if (ctrl)
            MoveCol(forward ? lastCol : 0, false);
        else if (options_.contains(dgRowSelect))
            SetLeftCol(leftCol_ + (forward ? 1 : -1));
        else
            MoveCol(col_ + (forward ? 1 : -1), false);
        return true;
    }
    case Qt::Key_Up:
        // Ctrl+Up goes to the window's top record: with top 5 and current 9 the distance is -4.
        if (ctrl)
            MoveRecords(topRecord_ - cur);
        else
            MoveToPriorRecord();
        return true;
    case Qt::Key_Down:
        // Ctrl+Down goes to the last filled row: with top 5, 8 filled rows and current 9, the
        // distance is 5 + 8 - 1 - 9 = 3.
        if (ctrl)
            MoveRecords(topRecord_ + WindowRecordCount() - 1 - cur);
        else
            MoveToNextRecord();
        return true;
    case Qt::Key_PageUp:
        if (ctrl)
            MoveRecords(topRecord_ - cur);
        else
            MoveRecords(-RowsForWindow());
        return true;
    case Qt::Key_PageDown:
        if (ctrl)
            MoveRecords(topRecord_ + WindowRecordCount() - 1 - cur);
        else
            MoveRecords(RowsForWindow());
        return true;
    case Qt::Key_Home:
        if (ctrl || recordKeysForHomeEnd) {
            // Pending editor text is written before the jump, so it goes to the record it was
            // typed for.
            UpdateData();
            HideEditor();
            ds->first();
        } else {
            MoveCol(0, false);
        }
        return true;
    case Qt::Key_End:
        if (ctrl || recordKeysForHomeEnd) {
            UpdateData();
            HideEditor();
            ds->last();
        } else {
            MoveCol(lastCol, false);
        }
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Without dgTabs, or with Alt held, Tab is left to default handling.
        if (!options_.contains(dgTabs) || alt) return false;
        TabMove(key == Qt::Key_Tab && !shift);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctrl) return false;
        // With dghEnterAsTab, Enter moves like Tab. Otherwise it toggles the editor and writes the
        // text when closing it.
        if (optionsEh_.contains(dghEnterAsTab)) {
            TabMove(!shift);
            return true;
        }
        if (editorMode_) {
            UpdateData();
            HideEditor();
        } else {
            ShowEditor();
        }
        return true;
    case Qt::Key_F2:
        if (modifiers != Qt::NoModifier) return false;
        ShowEditor();
        return true;
    case Qt::Key_Escape: {
        // With changed text, the first Escape puts the original text back into the field and the
        // editor but leaves the record in edit state; a second Escape then cancels the record.
        if (editorMode_ && editorModified_) {
            // Typed text may already stand in a text field: the field gets its value back too.
            TDBGridColumnEh* c = CurrentColumn();
            TField* f = c ? c->ResolveField() : nullptr;
            if (f && f->editText() != editorOriginal_ &&
                (ds->state() == TDataSetState::dsEdit || ds->state() == TDataSetState::dsInsert)) {
                const QScopedValueRollback keep(keepEditor_, true);
                c->UpdateDataText(editorOriginal_);
            }
            editorText_ = editorOriginal_;
            editorModified_ = false;
            if (OnEditorStateChanged) OnEditorStateChanged();
        } else if (ds->state() == TDataSetState::dsEdit || ds->state() == TDataSetState::dsInsert) {
            ds->cancel();
        }
        // Every Escape also clears selections, closes the editor and ends a mouse drag.
        FullClearSelection();
        HideEditor();
        CancelMouseDrag();
        Invalidate();
        return true;
    }
    case Qt::Key_Insert:
        if (modifiers != Qt::NoModifier) return false;
        InsertRecord();
        return true;
    case Qt::Key_Delete:
        // Ctrl+Delete deletes the current or marked records through DeleteCurrent.
        if (ctrl) {
            DeleteCurrent();
            return true;
        }
        // A plain Delete clears a check-box or key-image cell to null; in other cells it returns
        // false, so it is not handled here.
        if (TDBGridColumnEh* c = CurrentColumn();
            c && !options_.contains(dgRowSelect) &&
            (c->ColumnKind() == TColumnKindEh::CheckboxKind ||
             c->ColumnKind() == TColumnKindEh::KeyImageKind)) {
            // The key counts as handled even when the cell cannot change, so it goes no further.
            if (!c->CanModifyCell() || ds->isEmpty()) return true;
            if (ds->state() == TDataSetState::dsBrowse) ds->edit();
            if (ds->state() == TDataSetState::dsEdit || ds->state() == TDataSetState::dsInsert)
                c->UpdateDataValue(TValue());
            return true;
        }
        return false;
    case Qt::Key_Apostrophe:
        if (!ctrl) return false;
        // Ctrl+' copies the value from the record shown above.
        CopyValueFromRowAbove();
        return true;
    default:
        return false;
    }
}

void TDBGridEh::KeyPress(char ch, Qt::KeyboardModifiers modifiers) {
    if (!DataLinkActive()) return;
    // The search extension may take the character.
    if (extensions_.SearchKeyPress(ch)) return;
    TDBGridColumnEh* c = CurrentColumn();
    if (!c) return;
    const auto kind = c->ColumnKind();
    if (kind == TColumnKindEh::CheckboxKind || kind == TColumnKindEh::KeyImageKind) {
        // Space steps the value, and Shift+space steps it backward; other characters are ignored
        // in these cells.
        if (ch == ' ' && !options_.contains(dgRowSelect))
            c->StepCellValue((modifiers & Qt::ShiftModifier) ? -1 : 1);
        return;
    }
    // Control characters are ignored, and so is every character once the editor is open, since the
    // editor handles those itself.
    if (static_cast<unsigned char>(ch) < ' ' || editorMode_) return;
    if (ShowEditor()) {
        // Clearing first makes the typed character replace the field's text and guarantees that
        // SetEditorText sees a change: a field holding "abc" becomes "x".
        editorText_.clear();
        SetEditorText(std::string(1, ch));
        if (OnEditorStateChanged) OnEditorStateChanged();
    }
}

bool TDBGridEh::EditorKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // The editor keeps the keys that edit its text; the grid takes those that move.
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_F2:
    case Qt::Key_F:
        // Ctrl+F goes to the grid; a plain F stays in the editor.
        if (key == Qt::Key_F && !(modifiers & Qt::ControlModifier)) return false;
        // F2 is consumed so that KeyDown does not try to open an editor that is already open.
        if (key == Qt::Key_F2) {
            // F2 in an open editor only leaves it open.
            return true;
        }
        return KeyDown(key, modifiers);
    case Qt::Key_Home:
    case Qt::Key_End:
        // Home and End without Ctrl move the caret inside the editor.
        return (modifiers & Qt::ControlModifier) ? KeyDown(key, modifiers) : false;
    case Qt::Key_Insert:
        return modifiers == Qt::NoModifier ? KeyDown(key, modifiers) : false;
    case Qt::Key_Delete:
        // Only Ctrl+Delete reaches the grid; a plain Delete edits the text.
        return (modifiers & Qt::ControlModifier) ? KeyDown(key, modifiers) : false;
    default:
        return false;
    }
}

void TDBGridEh::KeyUp(int key, Qt::KeyboardModifiers modifiers) {
    extensions_.KeyUp(key, modifiers);
}

// ---------------------------------------------------------------- record moves

bool TDBGridEh::AppendAllowed() const {
    TClientDataSet* ds = DataSet();
    // Append needs a modifiable set, a writable grid, dgEditing and alopAppendEh.
    return ds && ds->canModify() && !ReadOnly && options_.contains(dgEditing) &&
           AllowedOperations.contains(alopAppendEh);
}

bool TDBGridEh::InsertAllowed() const {
    TClientDataSet* ds = DataSet();
    // Either operation allows the Insert key; InsertRecord then prefers insert and falls back to
    // append.
    return ds && ds->canModify() && !ReadOnly && options_.contains(dgEditing) &&
           (AllowedOperations.contains(alopInsertEh) || AllowedOperations.contains(alopAppendEh));
}

bool TDBGridEh::DeleteAllowed() const {
    TClientDataSet* ds = DataSet();
    return ds && !ReadOnly && !ds->isEmpty() && ds->canModify() &&
           AllowedOperations.contains(alopDeleteEh);
}

bool TDBGridEh::InsertedUntouched() const {
    TClientDataSet* ds = DataSet();
    // A new record is untouched while neither the record nor the open editor holds a change.
    return ds && ds->state() == TDataSetState::dsInsert && !ds->modified() &&
           !(editorMode_ && editorModified_);
}

void TDBGridEh::MoveToNextRecord() {
    if (!DataLinkActive()) return;
    TClientDataSet* ds = DataSet();
    // Down on an untouched new record leaves it in place when it is the last record; elsewhere the
    // new record is cancelled instead of moving.
    if (InsertedUntouched()) {
        if (CurrentPosition() >= RecordTotal() - 1)
            return; // a fresh last record stays until something is typed or it is left upwards
        HideEditor();
        ds->cancel();
        return;
    }
    UpdateData();
    HideEditor();
    ds->next();
    // Down from the last record appends a new one when appending is allowed.
    if (ds->eof() && AppendAllowed()) ds->append();
}

void TDBGridEh::MoveToPriorRecord() {
    if (!DataLinkActive()) return;
    TClientDataSet* ds = DataSet();
    // Up from an untouched new last record cancels it, so the record is not posted blank.
    if (InsertedUntouched() && CurrentPosition() >= RecordTotal() - 1) {
        HideEditor();
        ds->cancel();
        return;
    }
    UpdateData();
    HideEditor();
    ds->prior();
}

void TDBGridEh::MoveRecords(int distance) {
    // Text in the editor is written before the move, so it stays with its own record.
    if (!DataLinkActive() || distance == 0) return;
    UpdateData();
    HideEditor();
    DataSet()->moveBy(distance);
}

void TDBGridEh::InsertRecord() {
    if (!InsertAllowed()) return;
    UpdateData();
    HideEditor();
    if (AllowedOperations.contains(alopInsertEh))
        DataSet()->insert();
    else
        DataSet()->append();
}

void TDBGridEh::DeleteCurrent() {
    if (!DeleteAllowed()) return;
    // A selection is deleted by the extensions when geaDeleteEh is enabled, and the confirmation
    // below is skipped.
    if (EditActions.contains(geaDeleteEh) && selection_->SelectionType() != gstNon) {
        extensions_.EditAction(geaDeleteEh);
        return;
    }
    TClientDataSet* ds = DataSet();
    const int marked = selectedRows_->Count();
    if (options_.contains(dgConfirmDelete)) {
        const std::string question = marked >= 2 ? kDeleteSelected : kDeleteRecord;
        // With no OnConfirm assigned, the delete goes ahead without asking.
        if (OnConfirm && !OnConfirm(question)) return;
    }
    HideEditor();
    if (marked > 0) {
        // The marked bookmarks are copied into a local list, so changes to the marked list during
        // the deletions cannot disturb the loop. They are processed from the end, and stale
        // bookmarks are skipped.
        const std::vector<std::string> bookmarks = selectedRows_->Items();
        ds->disableControls();
        try {
            for (auto it = bookmarks.rbegin(); it != bookmarks.rend(); ++it) {
                if (!ds->bookmarkValid(*it)) continue;
                ds->gotoBookmark(*it);
                ds->deleteRecord();
            }
        } catch (...) {
            // Controls are enabled again before the exception is rethrown, so a failed delete does
            // not leave the set detached from its controls.
            ds->enableControls();
            throw;
        }
        ds->enableControls();
        selectedRows_->Clear();
        selection_->UpdateState();
    } else {
        ds->deleteRecord();
    }
}

void TDBGridEh::CopyValueFromRowAbove() {
    TDBGridColumnEh* c = CurrentColumn();
    const int r = CurrentRow();
    // Row 0 has no record shown above it, and a current record outside the window gives -1; both
    // stop the copy.
    if (!c || r <= 0 || !c->CanModifyCell()) return;
    TField* f = c->ResolveField();
    TClientDataSet* ds = DataSet();
    TValue above;
    {
        // The previous record's value is read inside the scope, which ends before the current
        // record is put into edit.
        TClientDataSet::ReadingScope scope(*ds, CurrentPosition() - 1);
        above = f->value();
    }
    if (ds->state() == TDataSetState::dsBrowse) ds->edit();
    c->UpdateDataValue(above);
    // An open editor reloads the field's new text and counts as unchanged, so the copied value is
    // not written a second time.
    if (editorMode_) {
        editorText_ = f->editText();
        editorModified_ = false;
        if (OnEditorStateChanged) OnEditorStateChanged();
    }
}

void TDBGridEh::TabMove(bool forward) {
    const int n = static_cast<int>(displayedColumns_.size());
    if (n == 0 || !DataLinkActive()) return;
    TClientDataSet* ds = DataSet();
    // Position, state and record count before and after the record move show whether it happened.
    // An untouched last new record, for example, makes MoveToNextRecord return early, so the
    // column stays.
    auto where = [&] { return std::make_tuple(CurrentPosition(), ds->state(), ds->recordCount()); };
    if (forward) {
        if (col_ < n - 1) {
            MoveCol(col_ + 1, false);
            return;
        }
        const auto before = where();
        MoveToNextRecord();
        if (where() != before) MoveCol(0, false);
    } else {
        if (col_ > 0) {
            MoveCol(col_ - 1, false);
            return;
        }
        const auto before = where();
        MoveToPriorRecord();
        // Backward wraps to the last column of the previous record.
        if (where() != before) MoveCol(n - 1, false);
    }
}

void TDBGridEh::MoveCol(int displayedPosition, bool clearSelection) {
    const int n = static_cast<int>(displayedColumns_.size());
    if (n == 0) return;
    displayedPosition = std::clamp(displayedPosition, 0, n - 1);
    // Editor text is written even when the column stays the same; the editor closes only when the
    // column changes.
    UpdateData();
    if (displayedPosition != col_) HideEditor();
    if (clearSelection) ClearSelection();
    col_ = displayedPosition;
    ScrollColumnIntoView(col_);
    // The extensions hear of every column entry, including a move to the same column.
    extensions_.ColEnter();
    Invalidate();
}

void TDBGridEh::ScrollColumnIntoView(int displayedPosition) {
    EnsureLayout();
    // A column left of the view becomes the leftmost one.
    if (displayedPosition < leftCol_) {
        SetLeftCol(displayedPosition);
        return;
    }
    int left = leftCol_;
    const int line = options_.contains(dgColLines) ? GridLineWidth() : 0;
    auto rightEdge = [&](int fromLeft) {
        int x = FixedLeft();
        for (int i = fromLeft; i <= displayedPosition; ++i)
            x += colWidths_[static_cast<std::size_t>(i)] + line;
        return x;
    };
    // leftCol_ moves right until the target's right edge fits. With a client width of 300,
    // FixedLeft 12 and 100-wide columns with 1-pixel lines, column 4 needs left 3, where 12 + 202
    // = 214. A zero client width skips the scrolling.
    while (left < displayedPosition && clientWidth_ > 0 && rightEdge(left) > clientWidth_)
        ++left;
    SetLeftCol(left);
}

// ---------------------------------------------------------------- mouse

void TDBGridEh::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint p,
                          bool doubleClick) {
    // The press state is reset on each press, so MouseUp compares against this press only.
    pressDouble_ = doubleClick;
    pressedCol_ = -1;
    pressedRecord_ = -1;
    if (dragMode_ != DragMode::None) {
        // Another press of the button that started the drag: its release went elsewhere (a
        // popup took it), so the drag is over and this press counts on its own.
        if (button != DragButton()) return;
        CancelMouseDrag();
    }
    const TGridCoordEh hit = HitTest(p);
    if (hit.area == TGridCoordEh::Title) {
        if (button == Qt::LeftButton) {
            // A press in a sizing zone starts sizing before it can count as a title click.
            const int sizing = SizingColumnAt(p);
            if (sizing >= 0) {
                dragMode_ = DragMode::ColumnSizing;
                dragCol_ = sizing;
                dragStart_ = dragPos_ = p;
                Invalidate();
                return;
            }
            TDBGridColumnEh* col = displayedColumns_[static_cast<std::size_t>(hit.col)];
            bool enabled = col->Title().TitleButton();
            // OnCheckButton may turn the title button off for this press.
            if (enabled && OnCheckButton) OnCheckButton(col->Index(), *col, enabled);
            // A title that is not a button still starts a press when moving is allowed, so
            // dragging it moves the column; releasing it without moving does nothing.
            if (!enabled && !optionsEh_.contains(dghColumnMove)) return;
            dragMode_ = DragMode::TitlePress;
            titleButtonPress_ = enabled;
            titleDown_ = enabled;
            dragByRightButton_ = false;
            dragCol_ = hit.col;
            dragStart_ = dragPos_ = p;
            Invalidate();
        } else if (button == Qt::RightButton && optionsEh_.contains(dghColumnMove)) {
            dragMode_ = DragMode::ColumnMoving;
            dragByRightButton_ = true;
            titleButtonPress_ = false;
            dragCol_ = hit.col;
            moveTarget_ = hit.col;
            dragStart_ = dragPos_ = p;
            Invalidate();
        }
        return;
    }
    if (!DataLinkActive()) return;
    if (hit.area != TGridCoordEh::Data && hit.area != TGridCoordEh::Indicator) return;
    if (doubleClick) {
        // A double click only fires OnDblClick on data cells; it neither moves nor selects.
        if (hit.area == TGridCoordEh::Data && OnDblClick) OnDblClick();
        return;
    }
    TClientDataSet* ds = DataSet();
    const int target = RecordAtRow(hit.row);
    const int cur = CurrentPosition();
    const bool shiftOrCtrl = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    // A press in the indicator keeps the current column.
    const int targetCol = hit.area == TGridCoordEh::Data ? hit.col : col_;
    if (button == Qt::LeftButton) {
        // Whether the press hits the already current cell is decided before the move, so a second
        // press on that cell opens the editor.
        pressWasCurrent_ = hit.area == TGridCoordEh::Data && target == cur && targetCol == col_;
        UpdateData();
        HideEditor();
        if (target != cur && target >= 0) {
            // By bookmark: settling a pending insert may shift positions; the record does not.
            const std::string bm = ds->bookmarkAt(target);
            if (!bm.empty()) ds->gotoBookmark(bm);
        }
        MoveCol(targetCol, false);
        // A plain press clears the selection (under dghClearSelection); Shift or Ctrl keep it.
        if (!shiftOrCtrl) ClearSelection();
        // Marking works only with dgMultiSelect and bookmark selections allowed. Any other kind of
        // selection is replaced before the record is marked.
        if (MaySelect(gstRecordBookmarks) &&
            (hit.area == TGridCoordEh::Indicator || (modifiers & Qt::ControlModifier))) {
            // Marking records (dgMultiSelect): Ctrl toggles the pressed record, a plain press in
            // the indicator marks it alone.
            if (selection_->SelectionType() != gstRecordBookmarks) {
                FullClearSelection();
                selection_->SetSelectionType(gstRecordBookmarks);
            }
            const bool was = selectedRows_->CurrentRowSelected();
            selectedRows_->SetCurrentRowSelected((modifiers & Qt::ControlModifier) ? !was : true);
            selection_->UpdateState();
            if (OnSelectionChanged) OnSelectionChanged();
            return;
        }
        if (hit.area == TGridCoordEh::Data) {
            pressedCol_ = hit.col;
            // The position is taken after the move, so MouseUp can check that the release lands on
            // the same, still current record.
            pressedRecord_ = CurrentPosition();
            dragMode_ = DragMode::DataPress;
            dragStart_ = dragPos_ = p;
            // The editor opens on a press into the already current cell, or on any data press
            // under dgAlwaysShowEditor.
            if (pressWasCurrent_ || options_.contains(dgAlwaysShowEditor)) ShowEditor();
        }
    } else if (button == Qt::RightButton) {
        // A right press on a selected cell keeps the selection; elsewhere the selection is
        // cleared.
        if (!CellSelected(targetCol, hit.row)) ClearSelection();
        if (target != cur && target >= 0) {
            UpdateData();
            HideEditor();
            const std::string bm = ds->bookmarkAt(target);
            if (!bm.empty()) ds->gotoBookmark(bm);
        }
        if (targetCol != col_) MoveCol(targetCol, false);
    }
}

void TDBGridEh::MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint p) {
    switch (dragMode_) {
    case DragMode::TitlePress: {
        dragPos_ = p;
        // More than 3 pixels in either direction turns a title press into a column move when
        // moving is allowed. The recursive call computes the first target at once.
        const bool beyond = std::abs(p.x() - dragStart_.x()) > kDragThreshold ||
                            std::abs(p.y() - dragStart_.y()) > kDragThreshold;
        if (beyond && optionsEh_.contains(dghColumnMove)) {
            dragMode_ = DragMode::ColumnMoving;
            titleDown_ = false;
            moveTarget_ = dragCol_;
            MouseMove(buttons, modifiers, p);
            break;
        }
        const bool inside = TitleRect(dragCol_).contains(p);
        // The pressed look follows whether the mouse is over the pressed title.
        if (inside != titleDown_ && titleButtonPress_) {
            titleDown_ = inside;
            Invalidate();
        }
        break;
    }
    case DragMode::ColumnSizing:
        dragPos_ = p;
        Invalidate();
        break;
    case DragMode::ColumnMoving: {
        dragPos_ = p;
        const int n = static_cast<int>(displayedColumns_.size());
        // The target comes from a hit test in the title row with x clamped into the client area.
        // Left of the fixed edge it is leftCol_; past the last column it is the last one.
        int target = HitTest(QPoint(std::clamp(p.x(), 0, std::max(0, clientWidth_ - 1)), 0)).col;
        if (target < 0) target = p.x() < FixedLeft() ? leftCol_ : n - 1;
        if (target != moveTarget_) {
            moveTarget_ = target;
            Invalidate();
        }
        break;
    }
    default:
        break;
    }
}

void TDBGridEh::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint p) {
    const DragMode mode = dragMode_;
    if (mode == DragMode::None) return;
    // A move ends only with the button that started it; other drags end only with the left button.
    if (mode == DragMode::ColumnMoving && dragByRightButton_ != (button == Qt::RightButton)) return;
    if (mode != DragMode::ColumnMoving && button != Qt::LeftButton) return;
    dragMode_ = DragMode::None;
    const int ncols = static_cast<int>(displayedColumns_.size());
    // If the columns shrank during the drag, dragCol_ may no longer exist, so the drop is
    // discarded.
    if ((mode == DragMode::ColumnSizing || mode == DragMode::ColumnMoving) && dragCol_ >= ncols) {
        moveTarget_ = -1; // the columns changed under the drag
        Invalidate();
        return;
    }
    switch (mode) {
    case DragMode::TitlePress: {
        const bool inside = TitleRect(dragCol_).contains(p);
        titleDown_ = false;
        Invalidate();
        // The title click fires only when the button is released over the same title.
        if (inside && titleButtonPress_ && dragCol_ < static_cast<int>(displayedColumns_.size()))
            TitleClick(*displayedColumns_[static_cast<std::size_t>(dragCol_)], modifiers);
        break;
    }
    case DragMode::ColumnSizing: {
        TDBGridColumnEh* col = displayedColumns_[static_cast<std::size_t>(dragCol_)];
        // The new width is the old one plus the horizontal drag: 80 dragged 25 pixels left gives
        // 55. It is at least 1 and then clipped by SetWidth.
        const int w = col->Width() + (p.x() - dragStart_.x());
        col->SetWidth(std::max(1, w));
        break;
    }
    case DragMode::ColumnMoving: {
        const int to = moveTarget_;
        moveTarget_ = -1;
        Invalidate();
        // Displayed positions are turned into Columns indexes, because hidden columns can sit
        // between them.
        if (to >= 0 && to < ncols && to != dragCol_)
            MoveColumn(displayedColumns_[static_cast<std::size_t>(dragCol_)]->Index(),
                       displayedColumns_[static_cast<std::size_t>(to)]->Index());
        break;
    }
    case DragMode::DataPress: {
        const TGridCoordEh hit = HitTest(p);
        // Only a single click released on the same, still current cell steps a check-box or
        // key-image value. Columns with DblClickNextVal do not step here.
        if (!pressDouble_ && hit.area == TGridCoordEh::Data && hit.col == pressedCol_ &&
            RecordAtRow(hit.row) == pressedRecord_ && pressedRecord_ == CurrentPosition()) {
            TDBGridColumnEh* col = displayedColumns_[static_cast<std::size_t>(hit.col)];
            const auto kind = col->ColumnKind();
            if ((kind == TColumnKindEh::CheckboxKind || kind == TColumnKindEh::KeyImageKind) &&
                !col->DblClickNextVal && !options_.contains(dgRowSelect))
                col->StepCellValue((modifiers & Qt::ShiftModifier) ? -1 : 1);
        }
        break;
    }
    default:
        break;
    }
}

void TDBGridEh::MouseWheel(int steps) {
    if (!DataLinkActive() || steps == 0) return;
    // A positive step count moves the records up.
    MoveRecords(-steps);
}

void TDBGridEh::Exit() {
    if (DataLinkActive()) {
        // Leaving the grid cancels an untouched new record under dgCancelOnExit; otherwise pending
        // editor text is written.
        if (options_.contains(dgCancelOnExit) && InsertedUntouched()) {
            HideEditor();
            DataSet()->cancel();
        } else {
            UpdateData();
        }
    }
    HideEditor();
    FocusLost();
}

void TDBGridEh::FocusLost() {
    CancelMouseDrag();
    SetFocused(false);
    extensions_.Exit();
}

Qt::MouseButton TDBGridEh::DragButton() const {
    if (dragMode_ == DragMode::None) return Qt::NoButton;
    // Only a right-button column move uses the right button; every other drag uses the left one.
    return dragMode_ == DragMode::ColumnMoving && dragByRightButton_ ? Qt::RightButton
                                                                     : Qt::LeftButton;
}

void TDBGridEh::CancelMouseDrag() {
    if (dragMode_ == DragMode::None) return;
    dragMode_ = DragMode::None;
    titleDown_ = false;
    moveTarget_ = -1;
    Invalidate();
}

void TDBGridEh::MoveColumn(int from, int to) {
    if (from == to) return;
    // from and to are Columns indexes, not displayed positions.
    columns_.Move(from, to);
}

void TDBGridEh::TitleClick(TDBGridColumnEh& column, Qt::KeyboardModifiers modifiers) {
    // The user hook runs before the extensions, which handle title sorting.
    if (OnTitleBtnClick) OnTitleBtnClick(column.Index(), column);
    extensions_.TitleClick(column, modifiers);
}

// ---------------------------------------------------------------- notifications

void TDBGridEh::Invalidate() {
    if (OnInvalidate) OnInvalidate();
}

void TDBGridEh::LayoutChanged() {
    layoutValid_ = false;
    // The window is synced because new row heights change how many rows fit.
    SyncWindow();
    if (OnLayoutChanged) OnLayoutChanged();
    extensions_.LayoutChanged();
    Invalidate();
}

void TDBGridEh::RebuildDisplayedColumns() {
    displayedColumns_.clear();
    // Displayed columns are the visible ones, in Columns order.
    for (const auto& c : columns_)
        if (c->Visible()) displayedColumns_.push_back(c.get());
}

void TDBGridEh::ColumnsChanged() {
    // The current column is remembered by pointer so the cursor stays on it after the rebuild; if
    // it is gone, the position is clamped.
    TDBGridColumnEh* current = CurrentColumn();
    RebuildDisplayedColumns();
    auto it = std::find(displayedColumns_.begin(), displayedColumns_.end(), current);
    const int n = static_cast<int>(displayedColumns_.size());
    if (it != displayedColumns_.end())
        col_ = static_cast<int>(it - displayedColumns_.begin());
    else
        col_ = std::clamp(col_, 0, std::max(0, n - 1));
    leftCol_ = std::clamp(leftCol_, 0, std::max(0, n - 1));
    // The selection's column list is refreshed before the layout is rebuilt.
    selection_->Columns().Refresh();
    LayoutChanged();
}

void TDBGridEh::DataActiveChanged() {
    // The editor is closed without writing its text.
    editorMode_ = false;
    editorModified_ = false;
    if (OnEditorStateChanged) OnEditorStateChanged();
    selectedRows_->Clear();
    FullClearSelection();
    for (const auto& c : columns_)
        c->UnbindField();
    topRecord_ = 0;
    dragMode_ = DragMode::None;
    titleDown_ = false;
    LayoutChanged();
    // Opened, closed or refilled (F8): the current record, if any, is another one.
    CurrentRecordChanged(true);
}

void TDBGridEh::DataChanged() {
    // Marked bookmarks are resorted after any data change.
    if (selectedRows_->Count() > 0) selectedRows_->Resort();
    // An open, unchanged editor reloads the field's text, except during the grid's own writes
    // guarded by keepEditor_.
    if (editorMode_ && !editorModified_ && !keepEditor_) {
        TDBGridColumnEh* c = CurrentColumn();
        TField* f = c ? c->ResolveField() : nullptr;
        editorText_ = f ? f->editText() : std::string();
        if (OnEditorStateChanged) OnEditorStateChanged();
    }
    SyncWindow();
    Invalidate();
    // Records removed, refilled or cancelled can leave another record current without a move.
    CurrentRecordChanged(false);
}

void TDBGridEh::DataScrolled(int distance) {
    (void)distance;
    // A record move closes the editor without writing its text, unless the grid caused the move
    // itself while keepEditor_ was set.
    if (editorMode_ && !keepEditor_) {
        editorMode_ = false;
        editorModified_ = false;
        if (OnEditorStateChanged) OnEditorStateChanged();
    }
    SyncWindow();
    CurrentRecordChanged(true);
    Invalidate();
}

void TDBGridEh::CurrentRecordChanged(bool moved) {
    // Comparing bookmarks catches a change of current record even when no move was reported; the
    // extensions hear of it once.
    std::string current = DataLinkActive() ? DataSet()->bookmark() : std::string();
    if (current != currentBookmark_) {
        currentBookmark_ = std::move(current);
        moved = true;
    }
    if (moved) extensions_.RecordScrolled();
}

void TDBGridEh::DataStateChanged() {
    Invalidate();
}

void TDBGridEh::DataRecordChanged() {
    // Unlike DataChanged, this reloads the editor text even while keepEditor_ is set.
    if (editorMode_ && !editorModified_) {
        TDBGridColumnEh* c = CurrentColumn();
        TField* f = c ? c->ResolveField() : nullptr;
        editorText_ = f ? f->editText() : std::string();
        if (OnEditorStateChanged) OnEditorStateChanged();
    }
    Invalidate();
}
