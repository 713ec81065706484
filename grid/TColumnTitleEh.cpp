/*
 * Each title property comes from its own assigned value if there is one; otherwise it comes from
 * the owning column's field, the grid's ColumnDefValues.Title or the grid's TitleFont, with fixed
 * defaults when the column has no grid. Setters store the value and ask the grid to repaint,
 * except the font setter, which asks for a new layout because title fonts decide the title row
 * height. The sort setters first offer the change to the grid's extensions and store it here only
 * when those return false or there is no grid.
 */
#include "TColumnTitleEh.h"

#include "TDBGridColumnEh.h"
#include "TDBGridEh.h"
#include "TField.h"

// The caption falls back in three steps. An assigned caption wins, even an empty one, because only
// has_value is checked. Next comes the bound field's display name, then the raw FieldName when no
// field resolves.
std::string TColumnTitleEh::Caption() const {
    if (caption_) return *caption_;
    if (TField* f = column_->ResolveField()) return f->displayName();
    return column_->FieldName();
}

void TColumnTitleEh::SetCaption(const std::string& caption) {
    caption_ = caption;
    if (column_->Grid()) column_->Grid()->Invalidate();
}

TAlignment TColumnTitleEh::Alignment() const {
    if (alignment_) return *alignment_;
    // Without a grid the title is left-justified; with one, the grid's title defaults decide.
    return column_->Grid() ? column_->Grid()->ColumnDefValues().Title.Alignment() : taLeftJustify;
}

void TColumnTitleEh::SetAlignment(TAlignment a) {
    alignment_ = a;
    if (column_->Grid()) column_->Grid()->Invalidate();
}

QColor TColumnTitleEh::Color() const {
    if (color_) return *color_;
    return column_->Grid() ? column_->Grid()->ColumnDefValues().Title.Color()
                           : TDBGridEh::clBtnFace();
}

void TColumnTitleEh::SetColor(const QColor& c) {
    color_ = c;
    if (column_->Grid()) column_->Grid()->Invalidate();
}

QFont TColumnTitleEh::Font() const {
    if (font_) return *font_;
    return column_->Grid() ? column_->Grid()->TitleFont() : QFont();
}

void TColumnTitleEh::SetFont(const QFont& f) {
    font_ = f;
    // LayoutChanged rather than Invalidate, because EnsureLayout measures every displayed column's
    // title font when it sizes the title row.
    if (column_->Grid()) column_->Grid()->LayoutChanged();
}

bool TColumnTitleEh::EndEllipsis() const {
    if (endEllipsis_) return *endEllipsis_;
    // Without a grid an unassigned boolean reads false.
    return column_->Grid() && column_->Grid()->ColumnDefValues().Title.EndEllipsis;
}

bool TColumnTitleEh::TitleButton() const {
    if (titleButton_) return *titleButton_;
    return column_->Grid() && column_->Grid()->ColumnDefValues().Title.TitleButton;
}

bool TColumnTitleEh::ToolTips() const {
    if (toolTips_) return *toolTips_;
    return column_->Grid() && column_->Grid()->ColumnDefValues().Title.ToolTips;
}

void TColumnTitleEh::SetSortMarker(TSortMarkerEh marker) {
    TDBGridEh* grid = column_->Grid();
    // A true return from SortMarkerChange means the extensions took the change over, so the marker
    // is stored here only when they decline or no grid exists.
    if (!grid || !grid->Extensions().SortMarkerChange(*this, marker)) StoreSortMarker(marker);
}

void TColumnTitleEh::StoreSortMarker(TSortMarkerEh marker) {
    // An unchanged marker is not stored again, so no repaint is requested.
    if (sortMarker_ == marker) return;
    sortMarker_ = marker;
    if (column_->Grid()) column_->Grid()->Invalidate();
}

void TColumnTitleEh::SetSortIndex(int index) {
    TDBGridEh* grid = column_->Grid();
    if (!grid || !grid->Extensions().SortIndexChange(*this, index)) StoreSortIndex(index);
}

void TColumnTitleEh::StoreSortIndex(int index) {
    // A negative index is stored as 0, so -3 becomes 0. Unlike StoreSortMarker, this repaints even
    // when the value is unchanged.
    sortIndex_ = index < 0 ? 0 : index;
    if (column_->Grid()) column_->Grid()->Invalidate();
}

// Only appearance assignments are cleared, so each one reads its default source again; SortMarker,
// SortIndex and Hint keep their values.
void TColumnTitleEh::RestoreDefaults() {
    caption_.reset();
    alignment_.reset();
    color_.reset();
    font_.reset();
    endEllipsis_.reset();
    titleButton_.reset();
    toolTips_.reset();
    if (column_->Grid()) column_->Grid()->LayoutChanged();
}
