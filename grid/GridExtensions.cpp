/*
 * Forwards each grid hook to the addition that answers it: the sort-and-search object, created on
 * demand, or the edit-action handler. While its addition is absent, a hook does nothing or returns
 * false, so the grid can call every hook unconditionally.
 */
#include "GridExtensions.h"

#include "TDBGridEh.h"
#include "TDBGridEhSortSearch.h"
#include "TDBGridEhSorting.h"

GridExtensions::GridExtensions(TDBGridEh& grid) : grid_(grid) {}

// The destructor is defined here, where TDBGridEhSortSearch is a complete type, because the
// unique_ptr must be able to delete it.
GridExtensions::~GridExtensions() = default;

TDBGridEhSortSearch& GridExtensions::InstallSortSearch() {
    // Created once. Later calls return the same object, so the reference stays valid for as long
    // as this GridExtensions exists.
    if (!sortSearch_) sortSearch_ = std::make_unique<TDBGridEhSortSearch>(grid_);
    return *sortSearch_;
}

void GridExtensions::TitleClick(TDBGridColumnEh& column, Qt::KeyboardModifiers modifiers) {
    if (sortSearch_) TDBGridEhSorting::TitleClick(grid_, column, modifiers);
}

bool GridExtensions::SortMarkerChange(TColumnTitleEh& title, TSortMarkerEh marker) {
    // Without sorting installed, false tells the caller that the title must keep the marker
    // itself.
    if (!sortSearch_) return false;
    TDBGridEhSorting::SetSortMarker(title, marker);
    return true;
}

bool GridExtensions::SortIndexChange(TColumnTitleEh& title, int index) {
    if (!sortSearch_) return false;
    TDBGridEhSorting::SetSortIndex(title, index);
    return true;
}

bool GridExtensions::SearchKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    return sortSearch_ && sortSearch_->SearchKeyDown(key, modifiers);
}

bool GridExtensions::SearchKeyPress(char ch) {
    return sortSearch_ && sortSearch_->SearchKeyPress(ch);
}

bool GridExtensions::EditAction(TGridEhEditAction action) {
    // Returns false while no handler is set or when the handler declines the action.
    return editAction_ && editAction_(grid_, action);
}

void GridExtensions::KeyUp(int key, Qt::KeyboardModifiers modifiers) {
    if (sortSearch_) TDBGridEhSorting::KeyUp(grid_, key, modifiers);
}

void GridExtensions::Exit() {
    if (sortSearch_) TDBGridEhSorting::Exit(grid_);
}

void GridExtensions::RecordScrolled() {
    // A record scroll and a column entry both reach GridMoved, where the quick search decides
    // whether it ends.
    if (sortSearch_) sortSearch_->GridMoved();
}

void GridExtensions::ColEnter() {
    if (sortSearch_) sortSearch_->GridMoved();
}

void GridExtensions::LayoutChanged() {
    if (sortSearch_) sortSearch_->LayoutChanged();
}
