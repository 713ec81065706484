#pragma once
// Lays a rich text out in boxes on a page at the page's resolution and tells how far it got, so
// a text longer than the room left continues in the next box. Only whole lines are placed; a
// paragraph cut by the box bottom is drawn line by line, never whole under a clip.
//
// Boxes and heights are in the painter's logical units, which are the page's device pixels at
// (dpiX, dpiY); fonts are set in pixels of that resolution, so the layout needs no printer and
// comes out the same on a page recording, a PDF or an image.
#include <QRect>

#include <memory>

class QPainter;
class QTextDocument;

class RichTextBox {
  public:
    struct Placed {
        int next;       // first character not placed (== the start when nothing fit)
        int usedHeight; // device pixels from the box top to the bottom of the last placed line
    };

    // Copies the text; later changes to `text` do not reach the layout.
    RichTextBox(const QTextDocument& text, int dpiX, int dpiY);
    ~RichTextBox();
    RichTextBox(const RichTextBox&) = delete;
    RichTextBox& operator=(const RichTextBox&) = delete;

    // Places whole lines from `fromChar` into `box`, drawing them when `painter` is given.
    // `forceOneLine` places the first line even when it is taller than the box, clipped to it
    // (for a line that no page could hold); the used height is then the box height.
    Placed Place(int fromChar, const QRect& box, QPainter* painter, bool forceOneLine = false);
    bool AtEnd(int pos) const { return pos >= End(); }
    int End() const; // character count, paragraph ends between paragraphs included

  private:
    std::unique_ptr<QTextDocument> doc_;
};
