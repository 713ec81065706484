/*
 * Holds the grid's columns as owned pointers in display order and reports each structural change
 * to the grid through Changed. Between BeginUpdate and EndUpdate that report is held back and sent
 * once when the outermost bracket closes.
 */
#include "TDBGridColumnsEh.h"

#include "TDBGridEh.h"

#include <algorithm>

int TDBGridColumnsEh::IndexOf(const TDBGridColumnEh* column) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == column) return static_cast<int>(i);
    return -1;
}

TDBGridColumnEh& TDBGridColumnsEh::Add() {
    items_.push_back(std::make_unique<TDBGridColumnEh>(grid_));
    Changed();
    return *items_.back();
}

void TDBGridColumnsEh::Delete(int index) {
    // An out-of-range index is ignored.
    if (index < 0 || index >= Count()) return;
    TDBGridColumnEh* col = items_[static_cast<std::size_t>(index)].get();
    if (grid_) {
        // The column leaves the grid's SortOrderColumns before it is destroyed, so that list keeps
        // no pointer to a freed column.
        auto& order = grid_->SortOrderColumns;
        order.erase(std::remove(order.begin(), order.end(), col), order.end());
    }
    items_.erase(items_.begin() + index);
    Changed();
}

void TDBGridColumnsEh::Clear() {
    if (grid_) grid_->SortOrderColumns.clear();
    items_.clear();
    Changed();
}

void TDBGridColumnsEh::Move(int from, int to) {
    // Move(0, 2) on A, B, C gives B, C, A: the item is erased first and then inserted at the
    // target in the shortened list.
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    auto item = std::move(items_[static_cast<std::size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
    Changed();
}

void TDBGridColumnsEh::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate does nothing; the outermost one reports only if
    // something changed inside the bracket.
    if (updateCount_ > 0 && --updateCount_ == 0 && changedWhileUpdating_) {
        changedWhileUpdating_ = false;
        Changed();
    }
}

void TDBGridColumnsEh::Changed() {
    if (updateCount_ > 0) {
        changedWhileUpdating_ = true;
        return;
    }
    if (grid_) grid_->ColumnsChanged();
}
