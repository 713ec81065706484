#pragma once
// Prints a rich text into the grid area of the page from a height on, continuing on new pages.
#include <QRect>

#include <functional>

class QPainter;
class RichTextBox;

// `gridArea` is the page's grid area in device pixels (printable width inside the margins, grid
// top to the area's bottom); the text starts `curY` below its top. `painter` null measures
// only. `newPage` opens the next page (header and footer drawn) and returns its painter, or
// null when measuring. Returns the height used on the last page, from the grid top, as the
// new `curY`.
//
// When not a single line fits in the room left below `curY`, nothing is printed and `curY`
// stays. A line taller than the whole grid area could never be placed on any page: it is drawn
// clipped to the area, fills that page, and the text goes on with its next line on a new page.
int PrintRichText(RichTextBox& text, const QRect& gridArea, int curY, QPainter* painter,
                  const std::function<QPainter*()>& newPage);
