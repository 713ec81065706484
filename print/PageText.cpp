/*
 * Splits text into lines for a page: tabs are expanded to stops, carriage returns dropped,
 * paragraphs split at line feeds and, when asked, wrapped to a width. Each line's pixel width is
 * kept beside it. Measure and Draw derive the same layout width from the rect and format, so
 * measured height matches drawn text. Draw places lines by vertical layout and alignment, elides
 * or clips overflow, and lets TPageRecorder take each line before painting it.
 */
#include "PageText.h"

#include "TPageRecorder.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace pagetext {
namespace {

// Tabs become blanks up to the next stop of eight average characters.
QString ExpandTabs(const TPageFont& font, const QString& text) {
    if (!text.contains(QLatin1Char('\t'))) return text;
    // Stops are eight average character widths apart. With an average of 6 and a blank of 4, a tab
    // at x=10 jumps to 48 and emits ceil(38/4) = 10 blanks.
    const int stop = 8 * std::max(1, font.metrics().averageCharWidth());
    const int blank = std::max(1, font.metrics().horizontalAdvance(QLatin1Char(' ')));
    QString out;
    int x = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('\n')) {
            out += c;
            x = 0;
        } else if (c == QLatin1Char('\t')) {
            const int next = (x / stop + 1) * stop;
            const int blanks = std::max(1, (next - x + blank - 1) / blank);
            out += QString(blanks, QLatin1Char(' '));
            // x snaps to the stop itself, not to the blanks' summed width, so later tabs keep to
            // the grid.
            x = next;
        } else {
            out += c;
            x += font.metrics().horizontalAdvance(c);
        }
    }
    return out;
}

void WrapParagraph(const TPageFont& font, const QString& paragraph, int width,
                   TPageTextLines& out) {
    const int whole = paragraph.isEmpty() ? 0 : font.metrics().horizontalAdvance(paragraph);
    // Text that fits, or is not wrapped, stays one line with its measured width; an empty
    // paragraph becomes an empty line of width 0.
    if (!out.wordWrap || whole <= width) {
        out.lines.push_back(paragraph);
        out.widths.push_back(whole);
        return;
    }
    QTextLayout layout(paragraph, font.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // A width below 1 is raised to 1, so layout still yields lines.
        line.setLineWidth(std::max(1, width));
        QString piece = paragraph.mid(line.textStart(), line.textLength());
        // Trailing blanks are dropped from the stored text; the width recorded is the layout's
        // natural width, rounded up.
        while (piece.endsWith(QLatin1Char(' ')))
            piece.chop(1);
        out.widths.push_back(static_cast<int>(std::ceil(line.naturalTextWidth())));
        out.lines.push_back(piece);
    }
    layout.endLayout();
}

} // namespace

TPageTextLines Layout(const TPageFont& font, const QString& text, int width, bool wordWrap) {
    TPageTextLines out;
    out.layoutWidth = width;
    out.wordWrap = wordWrap;
    const bool plain = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
                       !text.contains(QLatin1Char('\t'));
    // Text without breaks or tabs skips tab expansion and splitting.
    if (plain) {
        WrapParagraph(font, text, width, out);
        return out;
    }
    QString t = ExpandTabs(font, text);
    t.remove(QLatin1Char('\r'));
    // Blank paragraphs still produce lines, so "a\r\n\r\nb" gives three lines and three line
    // heights.
    for (const QString& p : t.split(QLatin1Char('\n')))
        WrapParagraph(font, p, width, out);
    return out;
}

std::vector<QString> Lines(const TPageFont& font, const QString& text, int width, bool wordWrap) {
    return Layout(font, text, width, wordWrap).lines;
}

int LayoutWidth(const QRect& rect, const TPageTextFormat& format) {
    // Margins widen the layout box past the padded area. A 200-wide rect with padX 2 and
    // marginLeft 5 lays out at 201.
    return rect.width() - 2 * format.padX + format.marginLeft + format.marginRight;
}

int Measure(const TPageFont& font, const QString& text, const QRect& rect,
            const TPageTextFormat& format) {
    const std::size_t n =
        Layout(font, text, LayoutWidth(rect, format), format.wordWrap).lines.size();
    // Height is the line count times the line height, plus leading and the vertical padding on
    // both sides.
    return static_cast<int>(n) * font.lineHeight() + font.leading() + 2 * format.padY;
}

void Draw(QPainter& painter, const TPageFont& font, const QString& text, const QRect& rect,
          const TPageTextFormat& format) {
    Draw(painter, font, Layout(font, text, LayoutWidth(rect, format), format.wordWrap), rect,
         format);
}

void Draw(QPainter& painter, const TPageFont& font, TPageTextLines laidOut, const QRect& rect,
          const TPageTextFormat& format) {
    // The box the text is laid out in, and the part of it that shows.
    QRect shown = rect.adjusted(format.padX, format.padY, -format.padX, -format.padY);
    if (format.padX > 0) shown.setBottom(shown.bottom() + 1);
    const int boxLeft = shown.left() - format.marginLeft;
    // The text box reaches marginLeft and marginRight beyond the shown area, so any margin forces
    // clipping below.
    const int boxWidth = shown.width() + format.marginLeft + format.marginRight;

    std::vector<QString>& lines = laidOut.lines;
    std::vector<int>& widths = laidOut.widths;
    const QFontMetrics& fm = font.metrics();
    const int lineHeight = font.lineHeight();
    const int textHeight = static_cast<int>(lines.size()) * lineHeight;

    int top = shown.top();
    // A centered text taller than the box starts above it; the clip hides what spills.
    if (format.layout == tlCenter)
        top += (shown.height() - textHeight) / 2;
    else if (format.layout == tlBottom)
        top = shown.top() + shown.height() - textHeight;

    bool overflow = textHeight > shown.height() || format.marginLeft > 0 || format.marginRight > 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // laidOut is a copy, so eliding changes only what is drawn. The elided width is measured
        // again, for alignment and the overflow test.
        if (format.endEllipsis && widths[i] > boxWidth) {
            lines[i] = fm.elidedText(lines[i], Qt::ElideRight, boxWidth);
            widths[i] = fm.horizontalAdvance(lines[i]);
        }
        if (widths[i] > boxWidth) overflow = true;
    }

    painter.setFont(font.font());
    if (overflow) {
        painter.save();
        // The painter state is saved around the clip so that the caller's clip comes back
        // afterwards.
        painter.setClipRect(shown, Qt::IntersectClip);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Empty lines draw nothing but keep their row, since y comes from the line index.
        if (lines[i].isEmpty()) continue;
        int x = boxLeft;
        if (format.alignment == taRightJustify)
            x = boxLeft + boxWidth - widths[i];
        else if (format.alignment == taCenter)
            x = boxLeft + (boxWidth - widths[i]) / 2;
        const int y = top + static_cast<int>(i) * lineHeight + fm.ascent();
        // The recorder gets each line first; the painter draws it only when RecordText returns
        // false.
        if (!TPageRecorder::RecordText(painter, QPoint(x, y), lines[i]))
            painter.drawText(QPoint(x, y), lines[i]);
    }
    if (overflow) painter.restore();
}

} // namespace pagetext
