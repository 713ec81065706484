#pragma once
// Grid-wide defaults for column titles (ColumnDefValues.Title). Colour and alignment carry an
// "assigned" flag; unassigned, the colour follows the grid's FixedColor at the time of reading.
#include "GridEhTypes.h"

#include <QColor>
#include <optional>

class TDBGridEh;

class TColumnDefValuesTitleEh {
  public:
    explicit TColumnDefValuesTitleEh(TDBGridEh* grid) : grid_(grid) {}

    TAlignment Alignment() const { return alignment_.value_or(taLeftJustify); }
    void SetAlignment(TAlignment a) { alignment_ = a; }
    bool IsAlignmentStored() const { return alignment_.has_value(); }

    QColor Color() const;
    void SetColor(const QColor& c) { color_ = c; }
    bool IsColorStored() const { return color_.has_value(); }

    bool EndEllipsis = false;
    bool TitleButton = false;
    bool ToolTips = false;

    void RestoreDefaults() {
        alignment_.reset();
        color_.reset();
    }

  private:
    TDBGridEh* grid_;
    std::optional<TAlignment> alignment_;
    std::optional<QColor> color_;
};
