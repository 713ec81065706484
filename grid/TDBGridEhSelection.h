#pragma once
// What the user has marked in a grid beyond the current cell. This program's grids only ever
// reach gstNon and gstAll; the other kinds exist for the export walk and for grids with
// dgMultiSelect.
#include "GridEhTypes.h"
#include "TBookmarkListEh.h"
#include "TDBGridEhSelectionCols.h"
#include "TDBGridEhSelectionRect.h"

#include <string>

class TDBGridEh;

class TDBGridEhSelection {
  public:
    explicit TDBGridEhSelection(TDBGridEh* grid);

    TDBGridEhSelectionType SelectionType() const { return type_; }
    void SetSelectionType(TDBGridEhSelectionType type);

    TDBGridEhSelectionCols& Columns() { return columns_; }
    TDBGridEhSelectionRect& Rect() { return rect_; }
    TBookmarkListEh& Rows(); // the grid's selected-records list

    bool DataCellSelected(int columnPosition, const std::string& bookmark) const;
    void Clear();
    void SelectAll();
    void UpdateState(); // settles an emptied records or columns selection into gstNon

  private:
    TDBGridEh* grid_;
    TDBGridEhSelectionCols columns_;
    TDBGridEhSelectionRect rect_;
    TDBGridEhSelectionType type_ = gstNon;
};
