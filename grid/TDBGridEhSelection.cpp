/*
 * Keeps one selection kind at a time for a grid and answers per-cell questions through the part
 * for that kind: the grid's own selected-rows list for records, the owned rectangle and columns
 * parts, or a fixed answer for all and none. Changes of kind notify the grid's OnSelectionChanged
 * handler when one is assigned, and repaint the grid.
 */
#include "TDBGridEhSelection.h"

#include "TDBGridEh.h"

TDBGridEhSelection::TDBGridEhSelection(TDBGridEh* grid)
    : grid_(grid), columns_(grid), rect_(grid) {}

TBookmarkListEh& TDBGridEhSelection::Rows() {
    return grid_->SelectedRows();
}

void TDBGridEhSelection::SetSelectionType(TDBGridEhSelectionType type) {
    if (type_ == type) return;
    type_ = type;
    if (grid_->OnSelectionChanged) grid_->OnSelectionChanged();
    grid_->Invalidate();
}

// Only the part that matches the current kind is consulted; the other parts may still hold stale
// data and are ignored.
bool TDBGridEhSelection::DataCellSelected(int columnPosition, const std::string& bookmark) const {
    switch (type_) {
    case gstRecordBookmarks:
        return grid_->SelectedRows().Contains(bookmark);
    case gstRectangle:
        return rect_.DataCellSelected(columnPosition, bookmark);
    case gstColumns:
        // A position outside Columns counts as unselected and is rejected before it is used as an
        // index.
        if (columnPosition < 0 || columnPosition >= grid_->Columns().Count()) return false;
        return columns_.Contains(&grid_->Columns()[columnPosition]);
    case gstAll:
        return true;
    case gstNon:
        return false;
    }
    return false;
}

void TDBGridEhSelection::Clear() {
    // type_ becomes gstNon first; only the part of the former kind is then emptied.
    const TDBGridEhSelectionType was = type_;
    type_ = gstNon;
    switch (was) {
    case gstRecordBookmarks:
        grid_->SelectedRows().Clear();
        break;
    case gstRectangle:
        rect_.Clear();
        break;
    case gstColumns:
        columns_.Clear();
        break;
    // In this method only gstAll notifies and repaints.
    case gstAll:
        if (grid_->OnSelectionChanged) grid_->OnSelectionChanged();
        grid_->Invalidate();
        break;
    case gstNon:
        break;
    }
    // Whatever the former kind, the editor reopens when the grid always shows it and the current
    // cell can be changed.
    if (grid_->Options().contains(dgAlwaysShowEditor) && grid_->CurrentCellCanModify())
        grid_->ShowEditor();
}

void TDBGridEhSelection::SelectAll() {
    if (type_ == gstAll) return;
    // Clear may reopen the editor, which is why HideEditor follows it.
    if (type_ != gstNon) Clear();
    type_ = gstAll;
    grid_->HideEditor(); // a selection keeps the editor closed
    grid_->Invalidate();
    if (grid_->OnSelectionChanged) grid_->OnSelectionChanged();
}

void TDBGridEhSelection::UpdateState() {
    // An emptied records or columns list falls back to gstNon without calling OnSelectionChanged.
    if ((type_ == gstRecordBookmarks && grid_->SelectedRows().Count() == 0) ||
        (type_ == gstColumns && columns_.Count() == 0)) {
        type_ = gstNon;
        grid_->Invalidate();
    }
}
