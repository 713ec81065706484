#include "PageText.h"

#include <QPainter>
#include <QTextLayout>

namespace pagetext {
namespace {

// Tabs become blanks up to the next stop of eight average characters.
QString ExpandTabs(const TPageFont& font, const QString& text) {
    if (!text.contains(QLatin1Char('\t'))) return text;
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
            x = next;
        } else {
            out += c;
            x += font.metrics().horizontalAdvance(c);
        }
    }
    return out;
}

void WrapParagraph(const TPageFont& font, const QString& paragraph, int width,
                   std::vector<QString>& out) {
    if (paragraph.isEmpty() || font.metrics().horizontalAdvance(paragraph) <= width) {
        out.push_back(paragraph);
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
        line.setLineWidth(std::max(1, width));
        QString piece = paragraph.mid(line.textStart(), line.textLength());
        while (piece.endsWith(QLatin1Char(' ')))
            piece.chop(1);
        out.push_back(piece);
    }
    layout.endLayout();
}

} // namespace

std::vector<QString> Lines(const TPageFont& font, const QString& text, int width, bool wordWrap) {
    std::vector<QString> lines;
    QString t = ExpandTabs(font, text);
    t.remove(QLatin1Char('\r'));
    const QStringList paragraphs = t.split(QLatin1Char('\n'));
    for (const QString& p : paragraphs) {
        if (wordWrap)
            WrapParagraph(font, p, width, lines);
        else
            lines.push_back(p);
    }
    return lines;
}

int Measure(const TPageFont& font, const QString& text, const QRect& rect,
            const TPageTextFormat& format) {
    const int width = rect.width() - 2 * format.padX + format.marginLeft + format.marginRight;
    const std::size_t n = Lines(font, text, width, format.wordWrap).size();
    return static_cast<int>(n) * font.lineHeight() + font.leading() + 2 * format.padY;
}

void Draw(QPainter& painter, const TPageFont& font, const QString& text, const QRect& rect,
          const TPageTextFormat& format) {
    // The box the text is laid out in, and the part of it that shows.
    QRect shown = rect.adjusted(format.padX, format.padY, -format.padX, -format.padY);
    if (format.padX > 0) shown.setBottom(shown.bottom() + 1);
    const int boxLeft = shown.left() - format.marginLeft;
    const int boxWidth = shown.width() + format.marginLeft + format.marginRight;

    std::vector<QString> lines = Lines(font, text, boxWidth, format.wordWrap);
    const QFontMetrics& fm = font.metrics();
    const int lineHeight = font.lineHeight();
    const int textHeight = static_cast<int>(lines.size()) * lineHeight;

    int top = shown.top();
    if (format.layout == tlCenter)
        top += (shown.height() - textHeight) / 2;
    else if (format.layout == tlBottom)
        top = shown.top() + shown.height() - textHeight;

    bool overflow = textHeight > shown.height() || format.marginLeft > 0 || format.marginRight > 0;
    std::vector<int> widths(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (format.endEllipsis && fm.horizontalAdvance(lines[i]) > boxWidth)
            lines[i] = fm.elidedText(lines[i], Qt::ElideRight, boxWidth);
        widths[i] = fm.horizontalAdvance(lines[i]);
        if (widths[i] > boxWidth) overflow = true;
    }

    painter.setFont(font.font());
    if (overflow) {
        painter.save();
        painter.setClipRect(shown, Qt::IntersectClip);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) continue;
        int x = boxLeft;
        if (format.alignment == taRightJustify)
            x = boxLeft + boxWidth - widths[i];
        else if (format.alignment == taCenter)
            x = boxLeft + (boxWidth - widths[i]) / 2;
        const int y = top + static_cast<int>(i) * lineHeight + fm.ascent();
        painter.drawText(QPoint(x, y), lines[i]);
    }
    if (overflow) painter.restore();
}

} // namespace pagetext
