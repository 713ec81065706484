/*
 * Each footer property returns its assigned value when it has one. Otherwise alignment comes from
 * the column, and colour and font come from the grid's footer settings read at call time, with the
 * window colour and a default QFont when the column has no grid.
 */
#include "TColumnFooterEh.h"

#include "TDBGridColumnEh.h"
#include "TDBGridEh.h"

TAlignment TColumnFooterEh::Alignment() const {
    return alignment_ ? *alignment_ : column_->Alignment();
}

QColor TColumnFooterEh::Color() const {
    if (color_) return *color_;
    return column_->Grid() ? column_->Grid()->FooterColor() : TDBGridEh::clWindow();
}

QFont TColumnFooterEh::Font() const {
    if (font_) return *font_;
    return column_->Grid() ? column_->Grid()->FooterFont() : QFont();
}
