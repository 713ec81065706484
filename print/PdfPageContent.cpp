/*
 * Builds the uncompressed content stream of one recorded page. The Writer replays the page's
 * operations in recording order. State operations (pen, brush, font, transform, clip) only change
 * the state it wants. Drawing operations compare that with the PDF state already written and emit
 * only the operators that differ. Fonts, images and opacity states are requested through
 * PdfPageResources, which returns the names used here. build() makes a fresh Writer for each page,
 * so no state carries over between pages.
 */
#include "PdfPageContent.h"

#include "PdfFont.h"
#include "PdfNumber.h"
#include "TPageRecording.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

void appendNumbers(QByteArray& out, std::initializer_list<double> values) {
    // Each number is followed by a space, so an operator can be appended right after.
    for (const double v : values) {
        PdfNumber::append(out, v);
        out += ' ';
    }
}

QRgb opaque(const QColor& c) {
    // Colours are compared and written without alpha, because opacity goes through graphics states
    // in setAlpha.
    return c.rgb() | 0xFF000000u;
}

} // namespace

// Writes the page's operations, setting the PDF graphics state only when an operation needs a
// value it does not have yet. The recorded clip and transform live in one saved state
// ("q ... Q") under the sheet's mapping; changing either starts a new one, which also resets the
// colours, line settings and opacities to PDF's defaults.
class PdfPageContent::Writer {
  public:
    Writer(const TPageRecording& page, PdfPageResources& resources)
        : page_(page), resources_(resources) {
        out_.reserve(16384);
    }

    QByteArray run(const TSheetMetrics& sheet, double pageHeight) {
        // Recorded device pixels, y downwards, onto points with y upwards.
        const double sx = 72.0 / sheet.resolutionX, sy = 72.0 / sheet.resolutionY;
        // Maps recorded pixels to points and flips the y axis. At 300 dpi, sx is 0.24, and pixel
        // (0, 0) lands at (offsetX * sx, pageHeight - offsetY * sy), the top-left of the printed
        // area.
        appendNumbers(out_, {sx, 0, 0, -sy, sheet.offsetX * sx, pageHeight - sheet.offsetY * sy});
        out_ += "cm\n";
        using Kind = TPageRecording::OpKind;
        for (const TPageRecording::Op& op : page_.ops_) {
            switch (op.kind) {
            case Kind::Pen:
                pen_ = page_.pens_[op.index];
                break;
            case Kind::Brush:
                brush_ = page_.brushes_[op.index];
                break;
            case Kind::Font:
                font_ = &page_.fonts_[op.index];
                // The PDF font is looked up only at the first text in this font, so a font that is
                // set but never drawn adds no resource.
                pdfFont_ = nullptr;
                break;
            case Kind::Transform:
                transform_ = page_.transforms_[op.index];
                // These only mark the frame; it is written at the next drawing operation, so
                // several changes in a row cost one q/Q.
                frameDirty_ = true;
                break;
            case Kind::Clip:
                clip_ = page_.clips_[op.index];
                frameDirty_ = true;
                break;
            case Kind::NoClip:
                clip_.reset();
                frameDirty_ = true;
                break;
            case Kind::Rects:
                drawRects(&page_.rects_[op.index], op.count);
                break;
            case Kind::Lines:
                drawLines(&page_.lines_[op.index], op.count);
                break;
            case Kind::Polygon:
            case Kind::Polyline:
                drawPolygon(&page_.points_[op.index], op.count, op.kind == Kind::Polygon);
                break;
            case Kind::Path:
                drawPath(page_.paths_[op.index], true);
                break;
            case Kind::Text:
                drawText(page_.texts_[op.index]);
                break;
            case Kind::Image:
                drawImage(page_.images_[op.index]);
                break;
            }
        }
        // Closes the last frame so that q and Q balance in the stream.
        if (inFrame_) out_ += "Q\n";
        return out_;
    }

  private:
    // ---- state
    void ensureFrame() {
        // PDF can only undo a clip or transform with Q, so changing either one restores the state
        // and applies both again. The clip comes before the transform's cm, so it is in sheet
        // pixels and not affected by the recorded transform.
        if (!frameDirty_) return;
        frameDirty_ = false;
        if (inFrame_) out_ += "Q\n";
        out_ += "q\n";
        inFrame_ = true;
        if (clip_) {
            appendNumbers(out_, {clip_->x(), clip_->y(), clip_->width(), clip_->height()});
            out_ += "re W n\n";
        }
        if (!transform_.isIdentity()) {
            appendNumbers(out_, {transform_.m11(), transform_.m12(), transform_.m21(),
                                 transform_.m22(), transform_.dx(), transform_.dy()});
            out_ += "cm\n";
        }
        // What "Q" brought back: PDF's initial graphics state.
        stroke_ = fill_ = 0xFF000000u;
        lineWidth_ = 1;
        cap_ = join_ = 0;
        miter_ = 10;
        dash_ = "[] 0 d\n";
        strokeAlpha_ = fillAlpha_ = 255;
    }

    void setAlpha(int alpha, bool stroking) {
        int& current = stroking ? strokeAlpha_ : fillAlpha_;
        // An unchanged alpha writes nothing, so a run of opaque drawing never adds a gs operator.
        if (alpha == current) return;
        current = alpha;
        out_ += '/' + resources_.opacity(alpha, stroking) + " gs\n";
    }

    void setFillColor(const QColor& c) {
        setAlpha(c.alpha(), false);
        if (opaque(c) == fill_) return;
        fill_ = opaque(c);
        appendNumbers(out_, {qRed(fill_) / 255.0, qGreen(fill_) / 255.0, qBlue(fill_) / 255.0});
        out_ += "rg\n";
    }

    // False when the pen draws nothing.
    bool setStroke() {
        if (pen_.style() == Qt::NoPen) return false;
        const QColor c = pen_.color();
        setAlpha(c.alpha(), true);
        if (opaque(c) != stroke_) {
            stroke_ = opaque(c);
            appendNumbers(out_,
                          {qRed(stroke_) / 255.0, qGreen(stroke_) / 255.0, qBlue(stroke_) / 255.0});
            out_ += "RG\n";
        }
        double width = pen_.widthF();
        if (pen_.isCosmetic()) {
            // A width in device pixels, whatever the transform.
            const double det = std::abs(transform_.determinant());
            // A cosmetic pen's width is divided by the transform's linear scale. With a scale of
            // 2, the determinant is 4 and a 1-pixel pen becomes 0.5 user units, which is one pixel
            // after scaling. A zero width counts as 1.
            width = std::max(width, 1.0) / (det > 0 ? std::sqrt(det) : 1.0);
        }
        if (width != lineWidth_) {
            lineWidth_ = width;
            PdfNumber::append(out_, width);
            out_ += " w\n";
        }
        const int cap = pen_.capStyle() == Qt::RoundCap    ? 1
                        : pen_.capStyle() == Qt::SquareCap ? 2
                                                           : 0;
        if (cap != cap_) {
            cap_ = cap;
            out_ += QByteArray::number(cap) + " J\n";
        }
        const int join = pen_.joinStyle() == Qt::RoundJoin   ? 1
                         : pen_.joinStyle() == Qt::BevelJoin ? 2
                                                             : 0;
        if (join != join_) {
            join_ = join;
            out_ += QByteArray::number(join) + " j\n";
        }
        // Qt limits how far the miter reaches from the join point, in pen widths; PDF limits the
        // miter's whole length against the width: twice as much.
        const double miter = std::max(1.0, 2 * pen_.miterLimit());
        if (join == 0 && miter != miter_) {
            miter_ = miter;
            PdfNumber::append(out_, miter);
            out_ += " M\n";
        }
        QByteArray dash = "[] 0 d\n";
        // The pattern is scaled by the line width, so a pattern {4, 2} at width 2 becomes "[8 4] 0
        // d".
        if (pen_.style() != Qt::SolidLine) {
            // Qt gives the pattern in pen widths; a hairline's widths are one pixel.
            dash = "[";
            for (const double d : pen_.dashPattern()) {
                PdfNumber::append(dash, d * width);
                dash += ' ';
            }
            dash += "] ";
            PdfNumber::append(dash, pen_.dashOffset() * width);
            dash += " d\n";
        }
        if (dash != dash_) {
            out_ += dash;
            dash_ = dash;
        }
        return true;
    }

    // Sets what the path needs and appends the operator that paints it.
    void paint(bool fill, bool oddEven) {
        const bool stroke = setStroke();
        fill = fill && brush_.style() != Qt::NoBrush;
        if (fill) setFillColor(brush_.color());
        // With neither fill nor stroke, "n" still ends the path so that it does not carry into the
        // next one.
        if (fill && stroke)
            out_ += oddEven ? "B*\n" : "B\n";
        else if (fill)
            out_ += oddEven ? "f*\n" : "f\n";
        else if (stroke)
            out_ += "S\n";
        else
            out_ += "n\n";
    }

    // ---- shapes
    void drawRects(const QRectF* rects, std::uint32_t count) {
        ensureFrame();
        // All the rectangles form one path and are painted once with the current pen and brush.
        for (std::uint32_t i = 0; i < count; ++i) {
            appendNumbers(out_, {rects[i].x(), rects[i].y(), rects[i].width(), rects[i].height()});
            out_ += "re\n";
        }
        paint(true, false);
    }

    void drawLines(const QLineF* lines, std::uint32_t count) {
        // Lines never fill, so with no pen there is nothing to draw and no frame is opened.
        if (pen_.style() == Qt::NoPen) return;
        ensureFrame();
        for (std::uint32_t i = 0; i < count; ++i) {
            appendNumbers(out_, {lines[i].x1(), lines[i].y1()});
            out_ += "m ";
            appendNumbers(out_, {lines[i].x2(), lines[i].y2()});
            out_ += "l\n";
        }
        paint(false, false);
    }

    void drawPolygon(const QPointF* points, std::uint32_t count, bool closed) {
        if (count == 0) return;
        ensureFrame();
        for (std::uint32_t i = 0; i < count; ++i) {
            appendNumbers(out_, {points[i].x(), points[i].y()});
            out_ += i == 0 ? "m " : "l ";
        }
        if (closed) out_ += "h ";
        out_ += '\n';
        paint(closed, true); // a polygon fills by the odd-even rule, as QPainter's default
    }

    void appendPath(const QPainterPath& path) {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            // A curve element is followed by two data elements, the second control point and the
            // end point, which are consumed together.
            if (e.isCurveTo() && i + 2 < path.elementCount()) {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element to = path.elementAt(i + 2);
                appendNumbers(out_, {e.x, e.y, c2.x, c2.y, to.x, to.y});
                out_ += "c\n";
                i += 2;
            } else {
                appendNumbers(out_, {e.x, e.y});
                out_ += e.isMoveTo() ? "m\n" : "l\n";
            }
        }
    }

    void drawPath(const QPainterPath& path, bool withPen) {
        if (path.isEmpty()) return;
        ensureFrame();
        appendPath(path);
        if (withPen) {
            paint(true, path.fillRule() == Qt::OddEvenFill);
        } else {
            // This branch is the text-outline case: the fill uses the pen colour. "f" fills by
            // nonzero winding, which matches the WindingFill the caller sets.
            setFillColor(pen_.color());
            out_ += "f\n";
        }
    }

    // ---- text
    void drawText(const TPageRecording::TextRun& run) {
        if (!font_ || pen_.style() == Qt::NoPen || run.text.isEmpty()) return;
        if (!pdfFont_) pdfFont_ = &resources_.font(font_->font);
        ensureFrame();
        setFillColor(pen_.color());
        // The fallback truncates the stream back to this position, discarding the BT it had begun.
        const qsizetype mark = out_.size(); // the text operators start here
        out_ += "BT /" + pdfFont_->name() + ' ';
        PdfNumber::append(out_, font_->pixelSize);
        // The text matrix flips y again, so glyphs stand upright under the page's y-down mapping.
        out_ += " Tf 1 0 0 -1 ";
        appendNumbers(out_, {run.position.x(), run.position.y()});
        out_ += "Tm ";
        const QFont& f = font_->font;
        // Letter or word spacing, capitalization and stretch move Qt's glyphs away from the face's
        // own advances, so such runs take the outline path.
        const bool plain = f.letterSpacing() == 0 && f.wordSpacing() == 0 &&
                           f.capitalization() == QFont::MixedCase &&
                           (f.stretch() == QFont::AnyStretch || f.stretch() == QFont::Unstretched);
        if (plain && pdfFont_->appendText(out_, run.text)) {
            out_ += " TJ ET\n";
            return;
        }
        // A character the face lacks (Qt draws it from another font) or spacing the face's
        // advances do not give: drawn as outlines, so the page looks the same, though a reader
        // cannot search that run.
        out_.truncate(mark);
        QFont large = font_->font;
        // The outlines are made at 1000 pixels and scaled by k, so a 12-pixel font gives k =
        // 0.012.
        large.setPixelSize(1000);
        QPainterPath outlines;
        outlines.addText(0, 0, large, run.text);
        const double k = font_->pixelSize / 1000.0;
        outlines = QTransform(k, 0, 0, k, run.position.x(), run.position.y()).map(outlines);
        outlines.setFillRule(Qt::WindingFill);
        drawPath(outlines, false);
    }

    // ---- images
    void drawImage(const TPageRecording::ImageEntry& e) {
        // A null source rectangle, or one covering the whole image, uses the image as it is;
        // otherwise the aligned part is copied.
        const QImage part = e.source.isNull() || e.source == QRectF(e.image.rect())
                                ? e.image
                                : e.image.copy(e.source.toAlignedRect());
        if (part.isNull()) return;
        ensureFrame();
        setAlpha(255, false); // the image's own pixels, whatever a fill before it used
        const QByteArray name = resources_.image(part);
        // The image's cm is kept inside its own q/Q so it does not change the frame. The image's
        // unit square maps onto the target with y flipped, so target (10, 20, 100, 50) gives "100
        // 0 0 -50 10 70 cm".
        out_ += "q ";
        appendNumbers(out_, {e.target.width(), 0, 0, -e.target.height(), e.target.x(),
                             e.target.y() + e.target.height()});
        out_ += "cm /" + name + " Do Q\n";
    }

    const TPageRecording& page_;
    PdfPageResources& resources_;
    QByteArray out_;

    // Wanted: the recorded state in effect.
    QPen pen_{Qt::black};
    QBrush brush_;
    QTransform transform_;
    std::optional<QRectF> clip_;
    const TPageRecording::FontEntry* font_ = nullptr;
    PdfFont* pdfFont_ = nullptr;

    // Written: the PDF graphics state in effect.
    bool frameDirty_ = true, inFrame_ = false;
    // These start at 0, but ensureFrame sets them to PDF's defaults before any drawing reads them.
    QRgb stroke_ = 0, fill_ = 0;
    double lineWidth_ = 1, miter_ = 10;
    int cap_ = 0, join_ = 0;
    QByteArray dash_;
    int strokeAlpha_ = 255, fillAlpha_ = 255;
};

QByteArray PdfPageContent::build(const TPageRecording& page, const TSheetMetrics& sheet,
                                 double pageHeight, PdfPageResources& resources) {
    // The document compresses the returned bytes when it writes them as a stream.
    return Writer(page, resources).run(sheet, pageHeight);
}
