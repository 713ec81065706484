#pragma once
// One footer cell of a column. Shown only when the grid's FooterRowCount is above 0; export and
// printing read the footers regardless.
#include "GridEhTypes.h"

#include <QColor>
#include <QFont>
#include <optional>
#include <string>

class TDBGridColumnEh;

class TColumnFooterEh {
  public:
    explicit TColumnFooterEh(TDBGridColumnEh* column) : column_(column) {}

    TDBGridColumnEh* Column() const { return column_; }

    TFooterValueType ValueType = fvtNon;
    std::string FieldName;     // the field summed or counted; empty: the column's field
    std::string Value;         // static text (fvtStaticText)
    std::string DisplayFormat; // number format of a sum
    bool EndEllipsis = false;
    bool WordWrap = false;

    // Unassigned: the column's alignment, the grid's Color and the grid's FooterFont.
    TAlignment Alignment() const;
    void SetAlignment(TAlignment a) { alignment_ = a; }
    bool IsAlignmentStored() const { return alignment_.has_value(); }
    QColor Color() const;
    void SetColor(const QColor& c) { color_ = c; }
    bool IsColorStored() const { return color_.has_value(); }
    QFont Font() const;
    void SetFont(const QFont& f) { font_ = f; }
    bool IsFontStored() const { return font_.has_value(); }

    void RestoreDefaults() {
        alignment_.reset();
        color_.reset();
        font_.reset();
    }

  private:
    TDBGridColumnEh* column_;
    std::optional<TAlignment> alignment_;
    std::optional<QColor> color_;
    std::optional<QFont> font_;
};
