/*
 * Tests cells against a rectangle spanned by the anchor and the shift cell. Columns are compared
 * by their numeric positions, and rows by the record set's bookmark comparison, so either corner
 * may lie above or to the left of the other.
 */
#include "TDBGridEhSelectionRect.h"

#include "TClientDataSet.h"
#include "TDBGridEh.h"

#include <algorithm>

int TDBGridEhSelectionRect::LeftCol() const {
    return std::min(Anchor.Col, ShiftCell.Col);
}
int TDBGridEhSelectionRect::RightCol() const {
    return std::max(Anchor.Col, ShiftCell.Col);
}

std::string TDBGridEhSelectionRect::TopRow() const {
    TClientDataSet* ds = grid_->DataSet();
    if (!ds) return Anchor.Bookmark;
    // Without a record set the anchor counts as the top. When the comparison returns 0, the anchor
    // is also the top.
    return ds->compareBookmarks(Anchor.Bookmark, ShiftCell.Bookmark) <= 0 ? Anchor.Bookmark
                                                                          : ShiftCell.Bookmark;
}

std::string TDBGridEhSelectionRect::BottomRow() const {
    TClientDataSet* ds = grid_->DataSet();
    if (!ds) return ShiftCell.Bookmark;
    return ds->compareBookmarks(Anchor.Bookmark, ShiftCell.Bookmark) <= 0 ? ShiftCell.Bookmark
                                                                          : Anchor.Bookmark;
}

bool TDBGridEhSelectionRect::DataCellSelected(int col, const std::string& bookmark) const {
    // An unset corner (Col -1) selects nothing. For example, anchor column 3 and shift column 1
    // cover columns 1 to 3.
    if (col < 0 || Anchor.Col < 0 || ShiftCell.Col < 0) return false;
    if (col < LeftCol() || col > RightCol()) return false;
    TClientDataSet* ds = grid_->DataSet();
    // Rows need an active record set; a cell is inside when TopRow <= bookmark <= BottomRow by the
    // record set's comparison.
    if (!ds || !ds->active()) return false;
    return ds->compareBookmarks(TopRow(), bookmark) <= 0 &&
           ds->compareBookmarks(bookmark, BottomRow()) <= 0;
}

void TDBGridEhSelectionRect::Select(int col, const std::string& bookmark, bool extend) {
    // Extending keeps the existing anchor, except when none is set yet; then the cell becomes the
    // anchor as well. The shift cell always moves to the cell.
    if (!extend || Anchor.Col < 0) {
        Anchor = {col, bookmark};
    }
    ShiftCell = {col, bookmark};
}

void TDBGridEhSelectionRect::Clear() {
    Anchor = {};
    ShiftCell = {};
}
