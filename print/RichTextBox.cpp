/*
 * Keeps a private copy of a rich text, with its font sizes turned into pixels for one page
 * resolution, and places it line by line into boxes. The constructor rewrites every block and
 * fragment format once. Place then lays the whole document out at the box width and walks the
 * QTextLayout lines from a character position, drawing them when a painter is given and returning
 * where to resume.
 */
#include "RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace {

// Point sizes become pixel sizes at the page's vertical resolution; a page with a different
// horizontal resolution gets the glyphs stretched to match.
QTextCharFormat AtResolution(QTextCharFormat f, const QFont& fallback, int dpiX, int dpiY) {
    double pt = f.fontPointSize();
    // A format with neither a point size nor a pixel size takes the fallback font's size, or 12
    // points; one that already has a pixel size keeps it.
    if (pt <= 0 && !f.hasProperty(QTextFormat::FontPixelSize))
        pt = fallback.pointSizeF() > 0 ? fallback.pointSizeF() : 12;
    if (pt > 0) {
        f.clearProperty(QTextFormat::FontPointSize);
        f.setProperty(QTextFormat::FontPixelSize,
                      std::max(1, static_cast<int>(std::lround(pt * dpiY / 72.0))));
    }
    // With dpiX 600 and dpiY 300 the stretch is 200, widening glyphs to the horizontal resolution.
    if (dpiX != dpiY) f.setFontStretch(static_cast<int>(std::lround(100.0 * dpiX / dpiY)));
    return f;
}

} // namespace

RichTextBox::RichTextBox(const QTextDocument& text, int dpiX, int dpiY) : doc_(text.clone()) {
    doc_->setUndoRedoEnabled(false);
    doc_->setDocumentMargin(0);
    QTextOption option = doc_->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere); // long words break too
    doc_->setDefaultTextOption(option);
    const QFont fallback = doc_->defaultFont();
    QFont defaultFont = fallback;
    // The default font is converted the same way, so text without its own size still scales to the
    // page.
    defaultFont.setPixelSize(
        std::max(1, static_cast<int>(std::lround(
                        (fallback.pointSizeF() > 0 ? fallback.pointSizeF() : 12) * dpiY / 72.0))));
    doc_->setDefaultFont(defaultFont);

    QTextCursor cursor(doc_.get());
    for (QTextBlock block = doc_->begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        cursor.setBlockCharFormat(AtResolution(block.charFormat(), fallback, dpiX, dpiY));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            cursor.setPosition(frag.position());
            cursor.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(AtResolution(frag.charFormat(), fallback, dpiX, dpiY));
        }
    }
}

RichTextBox::~RichTextBox() = default;

int RichTextBox::End() const {
    return doc_->characterCount() - 1; // the document's own last paragraph end is not text
}

RichTextBox::Placed RichTextBox::Place(int fromChar, const QRect& box, QPainter* painter,
                                       bool forceOneLine) {
    Placed placed{fromChar, 0};
    if (AtEnd(fromChar) || box.width() <= 0) return placed;
    // The text is laid out again only when the width changes, so calls with the same width reuse
    // the layout.
    if (doc_->textWidth() != box.width()) doc_->setTextWidth(box.width());
    doc_->documentLayout()->documentSize(); // lays the whole text out

    QTextBlock block = doc_->findBlock(std::max(0, fromChar));
    QTextLayout* layout = block.layout();
    int lineIndex = 0;
    const int inBlock = fromChar - block.position();
    // Finds the line holding fromChar, advancing while the position lies at or past the end of the
    // current line and stopping at the block's last line.
    while (lineIndex + 1 < layout->lineCount() &&
           inBlock >=
               layout->lineAt(lineIndex).textStart() + layout->lineAt(lineIndex).textLength())
        ++lineIndex;
    if (layout->lineCount() == 0) return placed;
    // `top` is the document y of the first placed line; heights and the draw offset are measured
    // from it.
    const qreal top = layout->position().y() + layout->lineAt(lineIndex).y();

    if (painter) {
        painter->save();
        painter->setPen(QPen(Qt::black));
        if (forceOneLine) painter->setClipRect(box, Qt::IntersectClip);
    }
    for (;;) {
        const QTextLine line = layout->lineAt(lineIndex);
        const qreal bottom = layout->position().y() + line.y() + line.height();
        // The small tolerance keeps rounding noise from adding a pixel: a span of 20.0004 gives
        // ceil(19.9994) = 20.
        const int height = static_cast<int>(std::ceil(bottom - top - 0.001));
        const bool first = placed.next == fromChar;
        // Stops before the first line that would cross the box bottom, unless it is the forced
        // first line.
        if (height > box.height() && !(forceOneLine && first)) break;
        if (painter)
            line.draw(painter, QPointF(box.left() + layout->position().x(),
                                       box.top() + layout->position().y() - top));
        // Clamped, so a forced line taller than the box reports exactly the box height.
        placed.usedHeight = std::min(height, box.height());
        if (lineIndex + 1 < layout->lineCount()) {
            placed.next = block.position() + line.textStart() + line.textLength();
            ++lineIndex;
        } else {
            block = block.next();
            // After the last block `next` is End(), which makes AtEnd true for the caller.
            placed.next = block.isValid() ? block.position() : End();
            if (!block.isValid()) break;
            layout = block.layout();
            lineIndex = 0;
            if (layout->lineCount() == 0) break;
        }
        if (forceOneLine) break;
    }
    if (painter) painter->restore();
    return placed;
}
