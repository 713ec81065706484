#pragma once
// Rectangle part of a grid selection: two corner cells, each a column position in Columns
// (-1 unset) and a record bookmark (empty unset).
#include <string>

class TDBGridEh;

struct TDBGridEhCellPos {
    int Col = -1;
    std::string Bookmark;
};

class TDBGridEhSelectionRect {
  public:
    explicit TDBGridEhSelectionRect(TDBGridEh* grid) : grid_(grid) {}

    TDBGridEhCellPos Anchor;
    TDBGridEhCellPos ShiftCell;

    int LeftCol() const;
    int RightCol() const;
    std::string TopRow() const;    // the earlier bookmark by the record set's comparison
    std::string BottomRow() const; // the later one
    bool DataCellSelected(int col, const std::string& bookmark) const;
    void Select(int col, const std::string& bookmark, bool extend);
    void Clear();

  private:
    TDBGridEh* grid_;
};
