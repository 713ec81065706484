#pragma once
// The grid's column collection, in display order; the grid owns its columns through it.
#include "TDBGridColumnEh.h"

#include <memory>
#include <vector>

class TDBGridColumnsEh {
  public:
    explicit TDBGridColumnsEh(TDBGridEh* grid) : grid_(grid) {}

    int Count() const { return static_cast<int>(items_.size()); }
    TDBGridColumnEh& operator[](int i) const { return *items_[static_cast<std::size_t>(i)]; }
    TDBGridColumnEh& Items(int i) const { return (*this)[i]; }
    int IndexOf(const TDBGridColumnEh* column) const;

    TDBGridColumnEh& Add();
    void Delete(int index);
    void Clear();
    // Moves a column to another position; the column keeps width, title and sort marker.
    void Move(int from, int to);

    // Bulk changes: listeners are told once, at the outermost EndUpdate.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    bool Updating() const { return updateCount_ > 0; }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    void Changed();
    TDBGridEh* grid_;
    std::vector<std::unique_ptr<TDBGridColumnEh>> items_;
    int updateCount_ = 0;
    bool changedWhileUpdating_ = false;
};
