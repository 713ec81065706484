/*
 * Keeps three views of title sorting in step: each title's marker, each title's SortIndex (1-based
 * position, 0 when unsorted), and the grid's SortOrderColumns, whose entry i is the column with
 * SortIndex i+1. The marker and index setters update all three together, and
 * Ensure/RebuildSortOrderColumns repair the list after bulk updates. A title click advances a
 * marker and sorts at once, or with Ctrl sets SortPending for KeyUp or Exit. The sort goes to
 * OnSortMarkingChanged when it is assigned, else to the record set's features.
 */
#include "TDBGridEhSorting.h"

#include "TClientDataSet.h"
#include "TDBGridEh.h"
#include "TDBGridEhSortSearch.h"
#include "TDatasetFeaturesEh.h"

#include <algorithm>

// Returns a fresh list, so the loops below can change titles and SortOrderColumns, even
// recursively, while walking it.
TColumnsEhList ColumnsOf(const TDBGridEh& grid) {
    const TDBGridColumnsEh& columns = grid.Columns();
    TColumnsEhList list;
    list.reserve(static_cast<std::size_t>(columns.Count()));
    for (int i = 0; i < columns.Count(); ++i)
        list.push_back(&columns[i]);
    return list;
}

namespace {
int SortedColumnCount(const TDBGridEh& grid) {
    int n = 0;
    for (const TDBGridColumnEh* c : ColumnsOf(grid))
        if (c->Title().SortIndex() != 0) ++n;
    return n;
}
} // namespace

void TDBGridEhSorting::SetSortMarker(TColumnTitleEh& title, TSortMarkerEh marker) {
    if (title.SortMarker() == marker) return;
    TDBGridEh* grid = title.Column()->Grid();
    // The list is repaired before the change so that the bookkeeping below starts from agreeing
    // data; during a bulk update only the marker is stored.
    if (grid && !grid->Columns().Updating()) EnsureSortOrderColumns(*grid);
    title.StoreSortMarker(marker);
    if (!grid || grid->Columns().Updating()) return;
    TDBGridColumnEh* self = title.Column();
    auto& order = grid->SortOrderColumns;
    if (grid->OptionsEh().contains(dghMultiSortMarking)) {
        if (marker != smNoneEh && title.SortIndex() == 0) {
            // A newly marked column goes to the end: with two columns already sorted it gets
            // SortIndex 3.
            title.StoreSortIndex(1 + SortedColumnCount(*grid));
            order.push_back(self);
        } else if (marker == smNoneEh && title.SortIndex() != 0) {
            // Unmarking closes the gap: removing position 2 from 1,2,3 turns the 3 into 2.
            const int removed = title.SortIndex();
            for (TDBGridColumnEh* c : ColumnsOf(*grid))
                if (c->Title().SortIndex() > removed)
                    c->Title().StoreSortIndex(c->Title().SortIndex() - 1);
            order.erase(std::remove(order.begin(), order.end(), self), order.end());
            title.StoreSortIndex(0);
        }
        // Between ascending and descending the position stays.
    } else if (marker != smNoneEh) {
        // In single-column mode the other markers are cleared through this same method, which also
        // takes them out of the list; the new marker then holds position 1 alone.
        for (TDBGridColumnEh* c : ColumnsOf(*grid))
            if (c != self && c->Title().SortMarker() != smNoneEh)
                SetSortMarker(c->Title(), smNoneEh);
        // Columns without marker may still hold a position from multi-column sorting.
        for (TDBGridColumnEh* c : ColumnsOf(*grid))
            if (c != self) c->Title().StoreSortIndex(0);
        title.StoreSortIndex(1);
        order.assign(1, self);
    } else {
        title.StoreSortIndex(0);
        order.erase(std::remove(order.begin(), order.end(), self), order.end());
    }
    grid->Invalidate();
}

void TDBGridEhSorting::SetSortIndex(TColumnTitleEh& title, int index) {
    // A negative index is treated as 0.
    if (index < 0) index = 0;
    if (title.SortIndex() == index) return;
    TDBGridEh* grid = title.Column()->Grid();
    // With no grid, or during a bulk update, the value is only stored, and a later rebuild settles
    // it.
    if (!grid || grid->Columns().Updating()) {
        title.StoreSortIndex(index);
        return;
    }
    // An unmarked column cannot take a position, and index 0 is never swapped in; such calls
    // change nothing.
    if (title.SortMarker() == smNoneEh || index == 0) return;
    EnsureSortOrderColumns(*grid);
    TDBGridColumnEh* self = title.Column();
    TDBGridColumnEh* holder = nullptr;
    for (TDBGridColumnEh* c : ColumnsOf(*grid))
        if (c != self && c->Title().SortIndex() == index) {
            holder = c;
            break;
        }
    // Positions move only by swapping with the column that holds the target. Moving position 3 to
    // 1 gives the former holder of 1 position 3. An index that no column holds is ignored.
    if (!holder) return;
    const int mine = title.SortIndex();
    holder->Title().StoreSortIndex(mine);
    title.StoreSortIndex(index);
    auto& order = grid->SortOrderColumns;
    auto a = std::find(order.begin(), order.end(), self);
    auto b = std::find(order.begin(), order.end(), holder);
    // The list entries swap too; if either entry is missing, the list is rebuilt from the new
    // values.
    if (a != order.end() && b != order.end())
        std::iter_swap(a, b);
    else
        RebuildSortOrderColumns(*grid);
}

void TDBGridEhSorting::RebuildSortOrderColumns(TDBGridEh& grid) {
    // Positions come from the SortIndex values. A removed column or two columns claiming one
    // position would leave a hole or a clash; the list closes up in SortIndex order (ties in
    // column order) and the SortIndex values are renumbered to match it.
    TColumnsEhList sorted;
    for (TDBGridColumnEh* c : ColumnsOf(grid))
        if (c->Title().SortIndex() > 0) sorted.push_back(c);
    // stable_sort keeps column order among equal SortIndex values: two columns at 2 become 2 and 3
    // in column order, and values 1,3 become 1,2.
    std::stable_sort(sorted.begin(), sorted.end(), [](TDBGridColumnEh* a, TDBGridColumnEh* b) {
        return a->Title().SortIndex() < b->Title().SortIndex();
    });
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i]->Title().SortIndex() != static_cast<int>(i) + 1)
            sorted[i]->Title().StoreSortIndex(static_cast<int>(i) + 1);
    grid.SortOrderColumns = std::move(sorted);
}

void TDBGridEhSorting::EnsureSortOrderColumns(TDBGridEh& grid) {
    const TColumnsEhList& order = grid.SortOrderColumns;
    const TColumnsEhList columns = ColumnsOf(grid);
    std::size_t sorted = 0;
    for (TDBGridColumnEh* c : columns)
        if (c->Title().SortIndex() > 0) ++sorted;
    // The list agrees only when it has one entry per positive SortIndex, entry i has SortIndex
    // i+1, and each entry is still one of the grid's columns.
    bool agree = sorted == order.size();
    for (std::size_t i = 0; agree && i < order.size(); ++i)
        agree = order[i] && order[i]->Title().SortIndex() == static_cast<int>(i) + 1 &&
                std::find(columns.begin(), columns.end(), order[i]) != columns.end();
    if (!agree) RebuildSortOrderColumns(grid);
}

void TDBGridEhSorting::AdvanceSortMarker(TColumnTitleEh& title, bool keepOthers) {
    TDBGridEh* grid = title.Column()->Grid();
    // Without Ctrl, the other markers are cleared before this title's marker advances.
    if (!keepOthers && grid)
        for (TDBGridColumnEh* c : ColumnsOf(*grid))
            if (c != title.Column() && c->Title().SortMarker() != smNoneEh)
                c->Title().SetSortMarker(smNoneEh);
    switch (title.SortMarker()) {
    case smNoneEh:
        title.SetSortMarker(smDownEh);
        break;
    case smDownEh:
        title.SetSortMarker(smUpEh);
        break;
    case smUpEh:
        // A plain click never returns to none: after smUpEh it goes back to smDownEh.
        title.SetSortMarker(keepOthers ? smNoneEh : smDownEh);
        break;
    }
}

void TDBGridEhSorting::MultiSortMarkingSwitchedOff(TDBGridEh& grid) {
    // The column at position 1 keeps its marker; every other column loses both its marker and its
    // position before the list is rebuilt.
    TDBGridColumnEh* first = grid.SortOrderColumns.empty() ? nullptr : grid.SortOrderColumns[0];
    for (TDBGridColumnEh* c : ColumnsOf(grid))
        if (c != first && c->Title().SortMarker() != smNoneEh) c->Title().SetSortMarker(smNoneEh);
    for (TDBGridColumnEh* c : ColumnsOf(grid))
        if (c != first) c->Title().StoreSortIndex(0);
    if (first) first->Title().StoreSortIndex(1);
    RebuildSortOrderColumns(grid);
}

void TDBGridEhSorting::TitleClick(TDBGridEh& grid, TDBGridColumnEh& column,
                                  Qt::KeyboardModifiers mods) {
    const bool ctrl = mods & Qt::ControlModifier;
    EnsureSortOrderColumns(grid);
    // Ctrl leaves SortPending set so that the sort waits for the Ctrl release or the loss of
    // focus. Markers advance only with dghAutoSortMarking.
    grid.SortPending = ctrl;
    if (grid.OptionsEh().contains(dghAutoSortMarking)) AdvanceSortMarker(column.Title(), ctrl);
    if (!ctrl) SortMarkingChanged(grid);
}

void TDBGridEhSorting::SortMarkingChanged(TDBGridEh& grid) {
    // Without dghAutoSortMarking nothing sorts, so a pending Ctrl sort that reaches here is
    // dropped as well.
    if (!grid.OptionsEh().contains(dghAutoSortMarking)) return;
    const TDBGridEhSortSearch* companion = grid.Extensions().SortSearch();
    // An assigned OnSortMarkingChanged replaces ApplyGridSort entirely.
    if (companion && companion->OnSortMarkingChanged)
        companion->OnSortMarkingChanged(grid);
    else
        ApplyGridSort(grid);
}

void TDBGridEhSorting::ApplyGridSort(TDBGridEh& grid) {
    TClientDataSet* ds = grid.DataSet();
    if (!ds) return;
    EnsureSortOrderColumns(grid);
    // Sorting needs features found for the record set; when there are none, nothing is sorted.
    if (TDatasetFeaturesEh* features = GetDatasetFeaturesForDataSet(*ds))
        features->ApplySorting(grid, *ds);
}

void TDBGridEhSorting::KeyUp(TDBGridEh& grid, int key, Qt::KeyboardModifiers) {
    // Only the release of Ctrl itself runs the pending sort.
    if (key != Qt::Key_Control || !grid.SortPending) return;
    grid.SortPending = false;
    SortMarkingChanged(grid);
}

void TDBGridEhSorting::Exit(TDBGridEh& grid) {
    if (!grid.SortPending) return;
    grid.SortPending = false;
    SortMarkingChanged(grid);
}

TSortMarkerDisplayEh TDBGridEhSorting::SortMarkerDisplay(int columnWidth, TSortMarkerEh marker,
                                                         int sortIndex, int sortColumnCount,
                                                         int numberWidth) {
    TSortMarkerDisplayEh d;
    if (marker == smNoneEh) return d;
    // A number appears only when at least two columns are sorted.
    const bool numbered = sortColumnCount >= 2 && sortIndex > 0;
    const int strip = kTriangleStrip + (numbered ? numberWidth : 0);
    // The strip must fit in the width less 4. With numberWidth 8, the strip is 24: width 40 shows
    // triangle and number; width 20 leaves 16, too little for 24, so only the number shows (strip
    // 8); width 10 shows nothing.
    if (columnWidth - 4 >= strip) {
        d.triangle = true;
        d.number = numbered;
        d.stripWidth = strip;
    } else if (numbered && columnWidth - 4 >= numberWidth) {
        d.number = true;
        d.stripWidth = numberWidth;
    }
    return d;
}
