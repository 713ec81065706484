#pragma once
// Columns part of a grid selection: columns kept in the order of their positions in Columns.
#include "TDBGridColumnEh.h"

class TDBGridEhSelectionCols {
  public:
    explicit TDBGridEhSelectionCols(TDBGridEh* grid) : grid_(grid) {}

    const TColumnsEhList& Columns() const { return columns_; }
    int Count() const { return static_cast<int>(columns_.size()); }
    bool Contains(const TDBGridColumnEh* column) const;
    void Add(TDBGridColumnEh* column);
    void Remove(TDBGridColumnEh* column);
    void Clear();
    // Re-sorts after columns moved.
    void Refresh();

    TDBGridColumnEh* Anchor = nullptr;
    TDBGridColumnEh* ShiftCol = nullptr; // last column a range was extended to

  private:
    TDBGridEh* grid_;
    TColumnsEhList columns_;
};
