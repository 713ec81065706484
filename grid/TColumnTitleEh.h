#pragma once
// The title cell of a grid column. Appearance properties read their default source (field
// display name, ColumnDefValues.Title, the grid's TitleFont) whenever they are not assigned.
#include "GridEhTypes.h"

#include <QColor>
#include <QFont>
#include <optional>
#include <string>

class TDBGridColumnEh;

class TColumnTitleEh {
  public:
    explicit TColumnTitleEh(TDBGridColumnEh* column) : column_(column) {}

    TDBGridColumnEh* Column() const { return column_; }

    // Windows-1252 bytes, as the field's display label.
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    bool IsCaptionStored() const { return caption_.has_value(); }

    TAlignment Alignment() const;
    void SetAlignment(TAlignment a);
    bool IsAlignmentStored() const { return alignment_.has_value(); }

    QColor Color() const;
    void SetColor(const QColor& c);
    bool IsColorStored() const { return color_.has_value(); }

    QFont Font() const;
    void SetFont(const QFont& f);
    bool IsFontStored() const { return font_.has_value(); }

    bool EndEllipsis() const;
    void SetEndEllipsis(bool on) { endEllipsis_ = on; }
    bool TitleButton() const;
    void SetTitleButton(bool on) { titleButton_ = on; }
    bool ToolTips() const;
    void SetToolTips(bool on) { toolTips_ = on; }

    std::string Hint;

    // Sort state. The plain setters only store and repaint; the bookkeeping of
    // SortOrderColumns that a marker change sets off belongs to the title-sorting code,
    // which the grid reaches through GridExtensions::SortMarkerChange.
    TSortMarkerEh SortMarker() const { return sortMarker_; }
    void SetSortMarker(TSortMarkerEh marker);
    void StoreSortMarker(TSortMarkerEh marker);
    int SortIndex() const { return sortIndex_; }
    void SetSortIndex(int index);
    void StoreSortIndex(int index);

    void RestoreDefaults();

  private:
    TDBGridColumnEh* column_;
    std::optional<std::string> caption_;
    std::optional<TAlignment> alignment_;
    std::optional<QColor> color_;
    std::optional<QFont> font_;
    std::optional<bool> endEllipsis_;
    std::optional<bool> titleButton_;
    std::optional<bool> toolTips_;
    TSortMarkerEh sortMarker_ = smNoneEh;
    int sortIndex_ = 0;
};
