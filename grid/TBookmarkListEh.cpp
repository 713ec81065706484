/*
 * Keeps selected bookmarks in a vector sorted by Compare, so Find can binary-search it and
 * remember its last hit. Insert, Remove and Clear reset that memory and repaint the grid. Resort
 * must run whenever the record set's order changes, because binary search relies on the vector
 * being sorted by the current Compare.
 */
#include "TBookmarkListEh.h"

#include "TClientDataSet.h"
#include "TDBGridEh.h"

#include <algorithm>

int TBookmarkListEh::Compare(const std::string& a, const std::string& b) const {
    TClientDataSet* ds = grid_ ? grid_->DataSet() : nullptr;
    // Without an active record set, bookmarks are ordered as plain strings. That order can differ
    // from the record set's, which is one reason Resort exists.
    if (ds && ds->active()) return ds->compareBookmarks(a, b);
    return a < b ? -1 : (a == b ? 0 : 1);
}

bool TBookmarkListEh::Find(const std::string& bookmark, int& index) const {
    // The remembered hit is reused only if its slot is still in range and still holds the
    // bookmark.
    if (lastIndex_ >= 0 && lastIndex_ < Count() && lastFound_ == bookmark &&
        items_[static_cast<std::size_t>(lastIndex_)] == bookmark) {
        index = lastIndex_;
        return true;
    }
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = Compare(items_[static_cast<std::size_t>(mid)], bookmark);
        if (c < 0)
            lo = mid + 1;
        else if (c > 0)
            hi = mid - 1;
        else {
            index = mid;
            lastFound_ = bookmark;
            lastIndex_ = mid;
            return true;
        }
    }
    // On a miss, index is the insertion point that keeps the order: finding "c" in [b, d] gives 1.
    index = lo;
    return false;
}

void TBookmarkListEh::Insert(const std::string& bookmark) {
    // An empty bookmark is ignored.
    if (bookmark.empty()) return;
    int i;
    if (Find(bookmark, i)) return;
    items_.insert(items_.begin() + i, bookmark);
    // Indexes after the insertion point have shifted, so the remembered hit is dropped.
    lastIndex_ = -1;
    if (grid_) grid_->Invalidate();
}

void TBookmarkListEh::Remove(const std::string& bookmark) {
    int i;
    if (!Find(bookmark, i)) return;
    items_.erase(items_.begin() + i);
    lastIndex_ = -1;
    if (grid_) grid_->Invalidate();
}

void TBookmarkListEh::Clear() {
    // Clearing an empty list repaints nothing.
    if (items_.empty()) return;
    items_.clear();
    lastIndex_ = -1;
    if (grid_) grid_->Invalidate();
}

bool TBookmarkListEh::CurrentRowSelected() const {
    TClientDataSet* ds = grid_ ? grid_->DataSet() : nullptr;
    // Without an active record set, no row counts as selected.
    if (!ds || !ds->active()) return false;
    int i;
    return Find(ds->bookmark(), i);
}

void TBookmarkListEh::SetCurrentRowSelected(bool selected) {
    TClientDataSet* ds = grid_ ? grid_->DataSet() : nullptr;
    if (!ds || !ds->active()) return;
    if (selected)
        Insert(ds->bookmark());
    else
        Remove(ds->bookmark());
}

void TBookmarkListEh::Resort() {
    std::stable_sort(
        items_.begin(), items_.end(),
        [this](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
    lastIndex_ = -1;
}
