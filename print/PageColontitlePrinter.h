#pragma once
// Measures and draws a page header or footer: its three texts with the macros expanded, and its
// rules towards the grid.
#include "PageText.h"
#include "PrintMacros.h"
#include "TPageColontitle.h"

#include <QRect>

class QPainter;

namespace colontitle {
// Rule geometry at a resolution: the gap between text and grid, and the space between the two
// rules of pcltDoubleLine.
inline int TextGap(int resolutionY) {
    return resolutionY / 20;
}
inline int RuleGap(int resolutionY) {
    return resolutionY / 30;
}

// The band's height. Without a painter only measures; with one also draws (texts at the top of
// the band for a header and at its bottom for a footer, rules in the painter's current pen).
int MeasureOrDraw(const TPageColontitle& band, const TPageFont& font, const QRect& rect,
                  bool header, int resolutionY, int page, const TPrintMacroValues& values,
                  QPainter* painter);
} // namespace colontitle
