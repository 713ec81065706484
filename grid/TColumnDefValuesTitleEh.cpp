/*
 * A title colour that was assigned wins. Otherwise the grid's FixedColor is read at call time, or
 * the button-face colour is used when there is no grid.
 */
#include "TColumnDefValuesTitleEh.h"

#include "TDBGridEh.h"

QColor TColumnDefValuesTitleEh::Color() const {
    if (color_) return *color_;
    return grid_ ? grid_->FixedColor() : TDBGridEh::clBtnFace();
}
