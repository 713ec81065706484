#pragma once
// The one text routine of the printed page: titles, cells, the report title, header and footer
// all measure and draw through it. Text is laid out here into lines (word wrap, end ellipsis,
// tabs expanded, "&" printed as written) and each line is drawn at its baseline, so the pages
// record plain text runs and what was measured is exactly what is drawn.
#include "GridEhTypes.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

struct TPageTextFormat {
    TAlignment alignment = taLeftJustify;
    TTextLayout layout = tlTop;
    bool wordWrap = false;
    bool endEllipsis = false;
    int padX = 0; // inside the rectangle, left and right
    int padY = 0; // inside the rectangle, top and bottom
    // Layout margins: the text is laid out over a box wider than the rectangle by these amounts
    // on the left and right (beyond the padding) and only the part inside the rectangle shows.
    int marginLeft = 0;
    int marginRight = 0;
};

// A font and its metrics, made once and reused for every cell in it.
class TPageFont {
  public:
    TPageFont() : metrics_(QFont()) {}
    explicit TPageFont(const QFont& font) : font_(font), metrics_(font) {}
    const QFont& font() const { return font_; }
    const QFontMetrics& metrics() const { return metrics_; }
    int lineHeight() const { return metrics_.height(); } // ascent + descent
    int leading() const { return metrics_.leading(); }   // external leading

  private:
    QFont font_;
    QFontMetrics metrics_;
};

// A text broken into lines with the width of each, laid out once and drawn from there.
struct TPageTextLines {
    std::vector<QString> lines;
    std::vector<int> widths;
    int layoutWidth = -1; // the width it was laid out in; -1 not laid out
    bool wordWrap = false;
};

namespace pagetext {
// Lines of `text` within `width` pixels: explicit line breaks always, word wrap when asked.
std::vector<QString> Lines(const TPageFont& font, const QString& text, int width, bool wordWrap);
TPageTextLines Layout(const TPageFont& font, const QString& text, int width, bool wordWrap);
// The width the text is laid out in inside `rect` with the format's padding and margins.
int LayoutWidth(const QRect& rect, const TPageTextFormat& format);
// Text height + external leading + 2 x padY of the text laid out in the rectangle's width.
int Measure(const TPageFont& font, const QString& text, const QRect& rect,
            const TPageTextFormat& format);
// Draws the text in the rectangle with the painter's current pen; the font is set here.
void Draw(QPainter& painter, const TPageFont& font, const QString& text, const QRect& rect,
          const TPageTextFormat& format);
// The same with the text already laid out (in LayoutWidth(rect, format)).
void Draw(QPainter& painter, const TPageFont& font, TPageTextLines laidOut, const QRect& rect,
          const TPageTextFormat& format);
} // namespace pagetext
