/*
 * Holds the selected columns as pointers into the grid's columns, without duplicates and in grid
 * order, together with the Anchor and ShiftCol used for range extension.
 */
#include "TDBGridEhSelectionCols.h"

#include "TDBGridEh.h"

#include <algorithm>

bool TDBGridEhSelectionCols::Contains(const TDBGridColumnEh* column) const {
    return std::find(columns_.begin(), columns_.end(), column) != columns_.end();
}

void TDBGridEhSelectionCols::Add(TDBGridColumnEh* column) {
    // Null and already listed columns are ignored; each accepted add re-sorts the list into grid
    // order.
    if (!column || Contains(column)) return;
    columns_.push_back(column);
    Refresh();
}

void TDBGridEhSelectionCols::Remove(TDBGridColumnEh* column) {
    columns_.erase(std::remove(columns_.begin(), columns_.end(), column), columns_.end());
    // Anchor and ShiftCol are dropped together with their column, so they do not keep pointing at
    // a column that left the list.
    if (Anchor == column) Anchor = nullptr;
    if (ShiftCol == column) ShiftCol = nullptr;
}

void TDBGridEhSelectionCols::Clear() {
    columns_.clear();
    Anchor = nullptr;
    ShiftCol = nullptr;
}

void TDBGridEhSelectionCols::Refresh() {
    // Columns deleted from the grid leave the list; the rest follow the order of Columns.
    TColumnsEhList kept;
    // Walks the grid's columns rather than the list, so the result takes grid order and loses
    // pointers the grid no longer has; with Contains inside, the cost grows with the product of
    // both counts.
    for (const auto& c : grid_->Columns())
        if (Contains(c.get())) kept.push_back(c.get());
    columns_ = std::move(kept);
}
