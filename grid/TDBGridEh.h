#pragma once
// The data grid: one record set shown as a table of columns, with a title row, an indicator
// column and one row per record. This class holds the whole state and behaviour (current cell,
// window of visible records, editor state, keys, mouse, colours per cell) and draws nothing;
// TDBGridEhWidget paints it and feeds it events, and tests drive it directly.
//
// Text handed in and out (captions, cell texts, editor text) is Windows-1252 bytes, as the
// record set keeps it.
#include "GridEhTypes.h"
#include "GridExtensions.h"
#include "TColumnDefValuesEh.h"
#include "TDBGridColumnsEh.h"
#include "TDBGridEhSelection.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <Qt>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TClientDataSet;
class TDataSource;
class TGridDataLinkEh;

// Where a point of the grid's client area falls.
struct TGridCoordEh {
    enum Area { Nowhere, Corner, Title, Indicator, Data, Footer };
    Area area = Nowhere;
    int col = -1; // position in DisplayedColumns
    int row = -1; // data row of the window (0 = top data row), -1 outside the data rows
};

// A tooltip over a cut-off cell.
struct TCellHintEh {
    std::string text; // Windows-1252
    QRect rect;       // where the text stands in the cell, in client coordinates
    QFont font;
};

class TDBGridEh {
  public:
    TDBGridEh();
    virtual ~TDBGridEh();
    TDBGridEh(const TDBGridEh&) = delete;
    TDBGridEh& operator=(const TDBGridEh&) = delete;

    std::string Name;

    // ---- Record set link
    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* ds);
    TClientDataSet* DataSet() const; // null without data source
    bool DataLinkActive() const;     // data source with an open record set

    // ---- Column model
    TDBGridColumnsEh& Columns() { return columns_; }
    const TDBGridColumnsEh& Columns() const { return columns_; }
    const TColumnsEhList& DisplayedColumns() const { return displayedColumns_; }
    TColumnDefValuesEh& ColumnDefValues() { return columnDefValues_; }
    const TColumnDefValuesEh& ColumnDefValues() const { return columnDefValues_; }
    int DefaultColWidth = 64; // width of a column bound to no field

    // ---- Options (dgColumnResize is tied to dghColumnResize + dghColumnMove)
    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions options);
    TDBGridEhOptions OptionsEh() const { return optionsEh_; }
    void SetOptionsEh(TDBGridEhOptions options);
    TDBGridEhIndicatorOptions IndicatorOptions() const { return indicatorOptions_; }
    void SetIndicatorOptions(TDBGridEhIndicatorOptions options);
    TDBGridEhAllowedSelections AllowedSelections() const { return allowedSelections_; }
    void SetAllowedSelections(TDBGridEhAllowedSelections allowed);
    TGridEhEditActions EditActions;
    TDBGridEhAllowedOperations AllowedOperations{alopInsertEh, alopUpdateEh, alopDeleteEh,
                                                 alopAppendEh};
    bool ReadOnly = false;
    bool SortLocal = false;
    bool Flat = false;
    bool Ctl3D = true;
    bool ShowHint = false;
    int RowHeight = 0; // 0: one text line
    int RowLines = 0;
    int TitleHeight = 0; // 0: one text line
    int TitleLines = 0;
    int FooterRowCount = 0;
    int FrozenCols = 0;

    // ---- Appearance (fonts and colours with "assigned" flags)
    QFont Font() const;
    void SetFont(const QFont& f);
    QFont TitleFont() const;
    void SetTitleFont(const QFont& f);
    QFont FooterFont() const;
    void SetFooterFont(const QFont& f);
    QColor Color() const; // cell background; the window colour unless assigned
    void SetColor(const QColor& c);
    QColor FixedColor() const; // title and indicator background; button face unless assigned
    void SetFixedColor(const QColor& c);
    QColor FooterColor() const; // the grid's Color unless assigned
    void SetFooterColor(const QColor& c);
    // System colours, read from the application palette when asked.
    static QColor clBtnFace();
    static QColor clBtnShadow();
    static QColor clHighlight();
    static QColor clHighlightText();
    static QColor clWindow();
    static QColor clWindowText();

    // ---- Current cell
    int SelectedIndex() const; // current column as index into Columns, -1 without columns
    void SetSelectedIndex(int index);
    int Col() const { return col_; } // current column as position in DisplayedColumns
    void SetCol(int displayedPosition);
    TDBGridColumnEh* CurrentColumn() const;
    bool CurrentCellCanModify();

    // ---- Selection: the selected records list and the selection object
    TDBGridEhSelection& Selection() { return *selection_; }
    TBookmarkListEh& SelectedRows() { return *selectedRows_; }
    bool MaySelect(TDBGridEhSelectionType kind) const;
    bool MaySelectAll() const;
    void ClearSelection(); // only with dghClearSelection
    void FullClearSelection();
    // Ctrl+A / "Seleccionar todo": may-select-all and geaSelectAllEh, then select all.
    bool SelectAllCommand();
    bool CellSelected(int displayedCol, int windowRow) const;

    // ---- View position, around walks through the record set
    void SaveViewPosition();
    void RestoreViewPosition();

    // ---- Geometry of the window. The widget reports its client size; positions are client
    // coordinates.
    void SetClientSize(int width, int height);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    int IndicatorWidth() const;      // 11 with the indicator, else 0
    int TitleRowHeight() const;      // 0 without dgTitles
    int DataRowHeight() const;       // height of one data row, lines included
    int VisibleDataRowCount() const; // data rows that fit (partly visible last row excluded)
    int WindowRecordCount() const;   // records the window holds: min(rows, records)
    int TopRecord() const { return topRecord_; } // position of the top data row
    int CurrentRow() const;                  // current record's line in the window, -1 without one
    int RecordAtRow(int row) const;          // position of the record on a window line, -1 none
    int LeftCol() const { return leftCol_; } // first displayed column scrolled into view
    void SetLeftCol(int displayedPosition);
    int ColumnX(int displayedPosition) const; // left edge of a column's cell (may be off-screen)
    int GridLineWidth() const { return 1; }
    QRect CellRect(int displayedCol, int windowRow) const; // data cell without its lines
    QRect TitleRect(int displayedCol) const;
    TGridCoordEh HitTest(QPoint p) const;
    // A point in the sizing zone of the title row: the displayed column left of the line.
    int SizingColumnAt(QPoint p) const;

    // ---- Painting support
    TCellHighlightEh CellHighlight(int displayedCol, int windowRow) const;
    TIndicatorMarkEh IndicatorMark() const;
    bool TitlePressed(int displayedCol) const;
    bool Focused() const { return focused_; }
    void SetFocused(bool focused); // the grid or its cell editor has the input focus
    // During a drag: where the sizing line or the move landing mark stands (-1 none).
    int SizingLineX() const;
    int MoveTargetX() const;
    std::optional<TCellHintEh> CellHintAt(QPoint p, Qt::KeyboardModifiers modifiers) const;

    // ---- Cell editor
    bool EditorMode() const { return editorMode_; }
    bool CanEditShow();
    bool ShowEditor(); // opens when the cell allows it
    void HideEditor();
    const std::string& EditorText() const { return editorText_; }
    void SetEditorText(const std::string& text); // the user typed
    bool EditorModified() const { return editorModified_; }
    void UpdateData(); // stores the open editor's text into the field

    // ---- Input. Return true when the key was handled.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void KeyPress(char ch, Qt::KeyboardModifiers modifiers = Qt::NoModifier); // printable
    void KeyUp(int key, Qt::KeyboardModifiers modifiers);
    bool EditorKeyDown(int key, Qt::KeyboardModifiers modifiers); // keys inside the editor
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint p,
                   bool doubleClick = false);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint p);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint p);
    void MouseWheel(int steps); // positive: wheel up (previous records)
    void Exit();                // the focus left the grid and its editor for another control
    // The input focus went to a popup or another window: the editor and an untouched new
    // record stay, but a drag ends and a pending sort runs (Exit does this too).
    void FocusLost();
    bool MouseCaptured() const { return dragMode_ != DragMode::None; }
    Qt::MouseButton DragButton() const; // the button holding the drag, NoButton without one
    // The mouse capture went elsewhere (a popup, another window) and the release will not
    // come: a title press, sizing or column move ends without effect.
    void CancelMouseDrag();
    bool SizingCursorAt(QPoint p) const;

    // ---- Movement used by keys, navigator-like commands, sorting and search
    void MoveToNextRecord();           // Down
    void MoveToPriorRecord();          // Up
    void MoveColumn(int from, int to); // positions in Columns

    // ---- What other code adds to the grid (title sorting, quick search, the clipboard keys)
    // and which addition answers which hook: see GridExtensions.
    GridExtensions& Extensions() { return extensions_; }
    const GridExtensions& Extensions() const { return extensions_; }

    // ---- Events for the program's own handlers (none is required)
    // Title click: raised on release inside the pressed title, before the title sorting.
    virtual void TitleClick(TDBGridColumnEh& column, Qt::KeyboardModifiers modifiers);
    std::function<void(int columnIndex, TDBGridColumnEh&)> OnTitleBtnClick;
    std::function<void(int columnIndex, TDBGridColumnEh&, bool& enabled)> OnCheckButton;
    std::function<void()> OnSelectionChanged;
    std::function<void()> OnDblClick;
    std::function<void(TDBGridEh&, TDBGridColumnEh&, QFont&, QColor&, const TColCellParamsEh&)>
        OnGetCellParams;
    std::function<void(TDBGridEh&, TCellHintEh&, bool& show)> OnDataHintShow;
    // Asks a question with OK and Cancel ("Delete record?"); true for OK. Unset: OK.
    std::function<bool(const std::string& text)> OnConfirm;

    // ---- State the sorting and search code keeps on the grid
    TColumnsEhList SortOrderColumns;
    bool SortPending = false;
    bool QuickSearch = false;
    std::string QuickSearchText;

    // ---- Repaint requests for the painting widget, which alone fills them (no-ops without one)
    std::function<void()> OnInvalidate;
    std::function<void()> OnEditorStateChanged; // editor opened/closed or its text replaced
    std::function<void()> OnLayoutChanged;      // columns, widths or row heights changed
    void Invalidate();
    void LayoutChanged();

    // ---- Called by the column collection, the columns and the data link
    void ColumnsChanged();
    void DataActiveChanged();
    void DataChanged();
    void DataScrolled(int distance);
    void DataStateChanged();
    void DataRecordChanged();

  private:
    enum class DragMode { None, TitlePress, ColumnSizing, ColumnMoving, DataPress };
    void RebuildDisplayedColumns();
    void SyncWindow(); // keeps the current record within the window
    void ClampTopRecord();
    int CurrentPosition() const; // current record's position in the record set, -1 none
    bool AppendAllowed() const;
    bool InsertAllowed() const;
    bool DeleteAllowed() const;
    bool InsertedUntouched() const; // inserting and nothing changed yet
    void MoveRecords(int distance);
    void CancelEdit();
    void DeleteCurrent();
    void InsertRecord();
    void CopyValueFromRowAbove();
    void TabMove(bool forward);
    void MoveCol(int displayedPosition, bool clearSelection);
    void ScrollColumnIntoView(int displayedPosition);
    bool HandleEditActionKey(int key, Qt::KeyboardModifiers modifiers);
    bool KeyEndsSelectAll(int key, Qt::KeyboardModifiers modifiers) const;
    void EndDrag(QPoint p, bool cancel);
    void CurrentRecordChanged(bool moved); // the additions hear when another is current

    TDataSource* dataSource_ = nullptr;
    std::unique_ptr<TGridDataLinkEh> dataLink_;
    TDBGridColumnsEh columns_;
    TColumnsEhList displayedColumns_;
    TColumnDefValuesEh columnDefValues_;
    std::unique_ptr<TBookmarkListEh> selectedRows_;
    std::unique_ptr<TDBGridEhSelection> selection_;

    TDBGridOptions options_;
    TDBGridEhOptions optionsEh_;
    TDBGridEhIndicatorOptions indicatorOptions_{gioShowRowIndicatorEh};
    TDBGridEhAllowedSelections allowedSelections_{gstRecordBookmarks, gstRectangle, gstColumns,
                                                  gstAll};
    std::optional<QFont> font_, titleFont_, footerFont_;
    std::optional<QColor> color_, fixedColor_, footerColor_;

    int col_ = 0;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int topRecord_ = 0;
    int leftCol_ = 0;
    bool focused_ = false;

    bool editorMode_ = false;
    std::string editorText_;
    std::string editorOriginal_; // the field's text when the editor opened
    bool editorModified_ = false;

    DragMode dragMode_ = DragMode::None;
    QPoint dragStart_;
    QPoint dragPos_;
    int dragCol_ = -1;       // pressed title, sized or moved column (displayed position)
    bool titleDown_ = false; // pressed title currently drawn sunken
    bool dragByRightButton_ = false;
    int pressedCol_ = -1; // data press: the cell pressed
    int pressedRecord_ = -1;
    bool pressWasCurrent_ = false;

    std::string savedBookmark_;
    std::string currentBookmark_; // the record current at the last notification
    int savedOffset_ = 0;

    // Layout cache: fonts are measured once per change, not per paint.
    void EnsureLayout() const;
    int FixedLeft() const;
    int RecordTotal() const;
    int RowsForWindow() const;
    mutable bool layoutValid_ = false;
    mutable std::vector<int> colWidths_; // per displayed column
    mutable int titleRowH_ = 0;
    mutable int dataRowH_ = 0;
    bool titleButtonPress_ = false;
    bool pressDouble_ = false;
    int moveTarget_ = -1;
    bool keepEditor_ = false; // the grid itself starts editing: notifications leave the editor

    // Declared last, so destroyed first: the additions never outlive the state they look at.
    GridExtensions extensions_{*this};
};
