#pragma once
// What other code adds to a TDBGridEh, owned by the grid, and the one table of which addition
// answers which of the grid's hooks. The grid calls these hooks and never an addition directly,
// so a reader finds here who takes a title click, a key or a move:
//
//   hook                       | answered by
//   ---------------------------+-----------------------------------------------------------
//   TitleClick                 | title sorting (TDBGridEhSortSearch)
//   SortMarkerChange           | title sorting; without it the title stores the marker
//   SortIndexChange            | title sorting; without it the title stores the position
//   SearchKeyDown/KeyPress     | quick search and the find dialog key (TDBGridEhSortSearch)
//   EditAction                 | the clipboard keys' handler (the export's copy)
//   KeyUp, Exit                | title sorting: a pending Ctrl-click sort runs (Exit: the focus
//                              | went, for any reason)
//   RecordScrolled, ColEnter   | quick search ends, unless the search itself moved the grid
//                              | (RecordScrolled: another record is current, by a move or not)
//   LayoutChanged              | title sorting: the sort order is read again
//
// The painting widget is no addition: it follows the grid through OnInvalidate,
// OnLayoutChanged and OnEditorStateChanged, which it alone fills.
#include "GridEhTypes.h"

#include <Qt>
#include <functional>
#include <memory>

class TColumnTitleEh;
class TDBGridColumnEh;
class TDBGridEh;
class TDBGridEhSortSearch;

class GridExtensions {
  public:
    using EditActionHandler = std::function<bool(TDBGridEh&, TGridEhEditAction)>;

    explicit GridExtensions(TDBGridEh& grid);
    ~GridExtensions();
    GridExtensions(const GridExtensions&) = delete;
    GridExtensions& operator=(const GridExtensions&) = delete;

    // ---- The additions
    // Title sorting and quick search; created on first call, later calls return the same one.
    TDBGridEhSortSearch& InstallSortSearch();
    TDBGridEhSortSearch* SortSearch() const { return sortSearch_.get(); }
    // The clipboard keys (Ctrl+C, Ctrl+Insert, ...) whose action is in the grid's EditActions;
    // returns true when handled. Replaces the handler set before.
    void SetEditActionHandler(EditActionHandler handler) { editAction_ = std::move(handler); }

    // ---- The grid's hooks, routed as the table above says
    void TitleClick(TDBGridColumnEh& column, Qt::KeyboardModifiers modifiers);
    // false: nobody keeps the bookkeeping, the title stores the value itself.
    bool SortMarkerChange(TColumnTitleEh& title, TSortMarkerEh marker);
    bool SortIndexChange(TColumnTitleEh& title, int index);
    bool SearchKeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool SearchKeyPress(char ch);
    bool EditAction(TGridEhEditAction action);
    void KeyUp(int key, Qt::KeyboardModifiers modifiers);
    void Exit();
    void RecordScrolled();
    void ColEnter();
    void LayoutChanged();

  private:
    TDBGridEh& grid_;
    std::unique_ptr<TDBGridEhSortSearch> sortSearch_;
    EditActionHandler editAction_;
};
