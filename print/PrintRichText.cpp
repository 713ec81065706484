/*
 * Prints a rich text page after page, asking RichTextBox to place the lines that fit below curY
 * and opening pages through newPage until the text ends.
 */
#include "PrintRichText.h"

#include "RichTextBox.h"

int PrintRichText(RichTextBox& text, const QRect& gridArea, int curY, QPainter* painter,
                  const std::function<QPainter*()>& newPage) {
    if (text.AtEnd(0) || gridArea.height() <= 0 || gridArea.width() <= 0) return curY;
    int pos = 0;
    for (;;) {
        const QRect box(gridArea.left(), gridArea.top() + curY, gridArea.width(),
                        gridArea.height() - curY);
        RichTextBox::Placed placed = text.Place(pos, box, painter);
        // When nothing fits, a partly filled page gives up; on an empty page (curY 0) the line is
        // taller than the area, so it is forced in, clipped.
        if (placed.next == pos) {
            if (curY > 0) return curY; // no room left on this page: the text is not printed
            placed = text.Place(pos, box, painter, /*forceOneLine=*/true);
        }
        curY += placed.usedHeight;
        pos = placed.next;
        if (text.AtEnd(pos)) return curY;
        painter = newPage();
        curY = 0;
    }
}
