/*
 * Lays out the band's left, center and right texts after macro expansion, keeps the tallest
 * height, and adds gaps for text and rules. With a painter it also draws each text and the rules.
 * The same code measures and draws, so the height returned always matches what is drawn.
 */
#include "PageColontitlePrinter.h"

#include <QPainter>

namespace colontitle {

int MeasureOrDraw(const TPageColontitle& band, const TPageFont& font, const QRect& rect,
                  bool header, int resolutionY, int page, const TPrintMacroValues& values,
                  QPainter* painter) {
    const struct {
        const QStringList& lines;
        TAlignment alignment;
    } texts[] = {{band.LeftText, taLeftJustify},
                 {band.CenterText, taCenter},
                 {band.RightText, taRightJustify}};
    int tallest = 0;
    bool anyText = false;
    for (const auto& t : texts) {
        // An empty list, or text that expands to nothing, adds no height and no text gap.
        if (t.lines.isEmpty()) continue;
        const QString text =
            printmacros::Expand(t.lines.join(QStringLiteral("\r\n")), page, values);
        if (text.isEmpty()) continue;
        anyText = true;
        TPageTextFormat format;
        format.alignment = t.alignment;
        // Wrapping is off, so the line count comes from line breaks only.
        const int height =
            static_cast<int>(pagetext::Lines(font, text, rect.width(), false).size()) *
                font.lineHeight() +
            font.leading();
        tallest = std::max(tallest, height);
        if (painter) {
            format.layout = header ? tlTop : tlBottom;
            QRect box = rect;
            // The box grows to the text's height if it is shorter, anchored at its top for a
            // header and at its bottom for a footer.
            if (header)
                box.setBottom(std::max(box.bottom(), box.top() + height));
            else
                box.setTop(std::min(box.top(), box.bottom() - height));
            pagetext::Draw(*painter, font, text, box, format);
        }
    }
    const int gap = TextGap(resolutionY);
    // At resolutionY 600, the gap is 30 and the rule gap 20. A 50-pixel text with a double line
    // gives 50 + 30 + 30 + 20 = 130.
    int height = tallest + (anyText ? gap : 0);
    if (band.LineType == pcltSingleLine) height += gap;
    if (band.LineType == pcltDoubleLine) height += gap + RuleGap(resolutionY);

    if (painter && band.LineType != pcltNon) {
        const int left = rect.left();
        const int right = rect.left() + rect.width();
        const int bottom = rect.top() + rect.height();
        int y1, y2;
        // Header rules sit near the band's bottom, the second one above the first; footer rules
        // sit near its top, the second one below.
        if (header) {
            y1 = bottom - gap;
            y2 = y1 - RuleGap(resolutionY);
        } else {
            y1 = rect.top() + gap;
            y2 = y1 + RuleGap(resolutionY);
        }
        painter->drawLine(left, y1, right, y1);
        if (band.LineType == pcltDoubleLine) painter->drawLine(left, y2, right, y2);
    }
    return height;
}

} // namespace colontitle
