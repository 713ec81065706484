/*
 * Gives the print job its rich text operations over the plain Text string of TRichEditStrings,
 * measured and drawn as 8-point Arial lines at the page's vertical resolution.
 */
#include "RichTextSeam.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace richtext {

bool IsEmpty(const TRichEditStrings& text) {
    return text.IsEmpty();
}

QByteArray SaveRtf(const TRichEditStrings& text) {
    return text.Text.toUtf8();
}

void LoadRtf(TRichEditStrings& text, const QByteArray& rtf) {
    text.Text = QString::fromUtf8(rtf);
}

void ReplaceAll(TRichEditStrings& text, const QString& key, const QString& value) {
    if (key.isEmpty()) return;
    for (;;) {
        // Each search restarts at position 0 and ignores letter case, replacing one occurrence per
        // pass.
        const qsizetype at = text.Text.indexOf(key, 0, Qt::CaseInsensitive);
        if (at < 0) break;
        text.Text.replace(at, key.size(), value);
    }
}

TRichPlaced Place(TRichEditStrings& text, int from, const QRect& box, QPainter* painter, int dpiX,
                  int dpiY) {
    (void)dpiX;
    QFont font(QStringLiteral("Arial"));
    // Example: 8 points at 300 dpi is 8*300/72 = 33 pixels, by integer division.
    font.setPixelSize(8 * dpiY / 72);
    QFontMetricsF fm(font);
    QString rest = text.Text.mid(from);
    // Newlines become line separators, so QTextLayout breaks lines at them within one layout.
    rest.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(rest, font);
    layout.beginLayout();
    qreal y = 0;
    int next = from;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(box.width());
        // The first line that would pass the box bottom ends the layout; `next` stays after the
        // last fitted line.
        if (y + line.height() > box.height()) break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        next = from + line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (painter) {
        painter->setFont(font);
        for (int i = 0; i < layout.lineCount(); ++i) {
            QTextLine line = layout.lineAt(i);
            // The line created when the fit stopped starts at `next` and is not drawn.
            if (from + line.textStart() >= next) break;
            painter->drawText(QPointF(box.left(), box.top() + line.y() + line.ascent()),
                              rest.mid(line.textStart(), line.textLength()));
        }
    }
    // The used height is the sum of the line heights, rounded to the nearest pixel.
    return {next, static_cast<int>(y + 0.5)};
}

bool AtEnd(TRichEditStrings& text, int position) {
    return position >= text.Text.size();
}

} // namespace richtext
