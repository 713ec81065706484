#pragma once
// The grid's selected records: bookmarks kept in the record set's order (its bookmark
// comparison), found by binary search; the last look-up is remembered because painting asks
// for the same record once per cell.
#include <string>
#include <vector>

class TDBGridEh;

class TBookmarkListEh {
  public:
    explicit TBookmarkListEh(TDBGridEh* grid) : grid_(grid) {}

    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
    const std::vector<std::string>& Items() const { return items_; }

    bool Find(const std::string& bookmark, int& index) const;
    bool Contains(const std::string& bookmark) const {
        int i;
        return Find(bookmark, i);
    }
    void Insert(const std::string& bookmark); // keeps the order; a duplicate is ignored
    void Remove(const std::string& bookmark);
    void Clear();

    // The current record of the grid's record set.
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool selected);

    // Sorting order of the list: the record set's bookmark comparison.
    int Compare(const std::string& a, const std::string& b) const;
    // Re-sorts after the record set's order changed (a new sort index).
    void Resort();

  private:
    TDBGridEh* grid_;
    std::vector<std::string> items_;
    mutable std::string lastFound_;
    mutable int lastIndex_ = -1;
};
