#include "TPageRecorder.h"

#include "TPageRecording.h"
#include "Windows1252.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QTextItem>
#include <bitset>

// Turns QPainter calls into display-list operations. It claims every feature, so QPainter hands
// over untransformed coordinates with the transform in the state, and nothing is rasterised.
class TPageRecordEngine : public QPaintEngine {
  public:
    TPageRecordEngine() : QPaintEngine(AllFeatures) {}

    TPageRecording* target = nullptr;
    int dpiY = 96;
    // Set while RecordText draws a line only to have QPainter hand over its state.
    bool stateOnly = false;

    bool begin(QPaintDevice*) override {
        // Each page is painted by a painter of its own and replayed on its own: its first
        // operations record the whole state again, the font included.
        havePen_ = haveBrush_ = haveTransform_ = haveFont_ = false;
        clipped_ = false;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override {
        if (!target) return;
        const DirtyFlags flags = state.state();
        if (flags & DirtyPen) pen_ = state.pen(), penDirty_ = true;
        if (flags & DirtyBrush) brush_ = state.brush(), brushDirty_ = true;
        if (flags & DirtyTransform) transform_ = state.transform(), transformDirty_ = true;
        if (flags & (DirtyClipEnabled | DirtyClipRegion | DirtyClipPath)) clipDirty_ = true;
    }

    void drawRects(const QRectF* rects, int count) override {
        if (!Prepare(true)) return;
        const auto start = static_cast<std::uint32_t>(target->rects_.size());
        target->rects_.insert(target->rects_.end(), rects, rects + count);
        Add(TPageRecording::OpKind::Rects, start, static_cast<std::uint32_t>(count));
    }
    void drawRects(const QRect* rects, int count) override {
        if (!Prepare(true)) return;
        const auto start = static_cast<std::uint32_t>(target->rects_.size());
        for (int i = 0; i < count; ++i)
            target->rects_.emplace_back(rects[i]);
        Add(TPageRecording::OpKind::Rects, start, static_cast<std::uint32_t>(count));
    }
    void drawLines(const QLineF* lines, int count) override {
        if (!Prepare(false) || stateOnly) return; // see RecordText
        const auto start = static_cast<std::uint32_t>(target->lines_.size());
        target->lines_.insert(target->lines_.end(), lines, lines + count);
        Add(TPageRecording::OpKind::Lines, start, static_cast<std::uint32_t>(count));
    }
    void drawLines(const QLine* lines, int count) override {
        if (!Prepare(false)) return;
        const auto start = static_cast<std::uint32_t>(target->lines_.size());
        for (int i = 0; i < count; ++i)
            target->lines_.emplace_back(lines[i]);
        Add(TPageRecording::OpKind::Lines, start, static_cast<std::uint32_t>(count));
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        const bool polyline = mode == PolylineMode;
        if (!Prepare(!polyline)) return;
        const auto start = static_cast<std::uint32_t>(target->points_.size());
        target->points_.insert(target->points_.end(), points, points + count);
        Add(polyline ? TPageRecording::OpKind::Polyline : TPageRecording::OpKind::Polygon, start,
            static_cast<std::uint32_t>(count));
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        const bool polyline = mode == PolylineMode;
        if (!Prepare(!polyline)) return;
        const auto start = static_cast<std::uint32_t>(target->points_.size());
        for (int i = 0; i < count; ++i)
            target->points_.emplace_back(points[i]);
        Add(polyline ? TPageRecording::OpKind::Polyline : TPageRecording::OpKind::Polygon, start,
            static_cast<std::uint32_t>(count));
    }
    void drawPath(const QPainterPath& path) override {
        if (!Prepare(true)) return;
        target->paths_.push_back(path);
        Add(TPageRecording::OpKind::Path, static_cast<std::uint32_t>(target->paths_.size() - 1), 1);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override {
        if (!Prepare(false)) return;
        target->images_.push_back({r, image, sr});
        Add(TPageRecording::OpKind::Image, static_cast<std::uint32_t>(target->images_.size() - 1),
            1);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        if (!Prepare(false)) return;
        AddText(p, item.text(), item.font());
    }

    // The text as drawTextItem records it, the state already handed over.
    void AddText(const QPointF& p, const QString& text, const QFont& font) {
        if (!haveFont_ || font != font_) {
            font_ = font;
            haveFont_ = true;
            // A size in points resolved at this device's resolution.
            const double px =
                font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpiY / 72.0;
            target->fonts_.push_back({font, px});
            Add(TPageRecording::OpKind::Font, static_cast<std::uint32_t>(target->fonts_.size() - 1),
                1);
        }
        target->texts_.push_back({p, text});
        Add(TPageRecording::OpKind::Text, static_cast<std::uint32_t>(target->texts_.size() - 1), 1);
    }

    // Whether every character of the text is drawn from the font itself: a single run for
    // QPainter, with no fallback font and no reordering (Windows-1252 characters only).
    bool DrawnFromFont(const QFont& font, const QString& text) {
        if (!haveCoverage_ || font != coverageFont_) {
            coverageFont_ = font;
            haveCoverage_ = true;
            coverage_ = QRawFont::fromFont(font);
            known_.reset();
        }
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // Only printable characters of the code page: no controls, no soft hyphen.
            const auto slot = static_cast<unsigned char>(Windows1252::fromUnicode(u));
            if ((slot == '?' && u != u'?') || slot < 0x20 || slot == 0x7F || slot == 0xAD ||
                (slot >= 0x80 && Windows1252::toUnicode(slot) < 0xA0))
                return false;
            if (!known_.test(static_cast<std::size_t>(slot))) {
                known_.set(static_cast<std::size_t>(slot));
                if (coverage_.supportsCharacter(c))
                    covered_.set(static_cast<std::size_t>(slot));
                else
                    covered_.reset(static_cast<std::size_t>(slot));
            }
            if (!covered_.test(static_cast<std::size_t>(slot))) return false;
        }
        return true;
    }

  private:
    QFont coverageFont_;
    bool haveCoverage_ = false;
    QRawFont coverage_;
    std::bitset<0x100> known_, covered_; // by Windows-1252 byte

    // Writes the state changes that matter for the next operation; false when not recording.
    bool Prepare(bool usesBrush) {
        if (!target) return false;
        if (clipDirty_) {
            clipDirty_ = false;
            QPainter* p = painter();
            const bool on = p && p->hasClipping();
            if (on) {
                const QRectF device = p->combinedTransform().mapRect(p->clipBoundingRect());
                target->clips_.push_back(device);
                Add(TPageRecording::OpKind::Clip,
                    static_cast<std::uint32_t>(target->clips_.size() - 1), 1);
                clipped_ = true;
            } else if (clipped_) {
                Add(TPageRecording::OpKind::NoClip, 0, 0);
                clipped_ = false;
            }
        }
        if (transformDirty_) {
            transformDirty_ = false;
            if (!haveTransform_ || transform_ != lastTransform_) {
                lastTransform_ = transform_;
                haveTransform_ = true;
                target->transforms_.push_back(transform_);
                Add(TPageRecording::OpKind::Transform,
                    static_cast<std::uint32_t>(target->transforms_.size() - 1), 1);
            }
        }
        if (penDirty_) {
            penDirty_ = false;
            if (!havePen_ || pen_ != lastPen_) {
                lastPen_ = pen_;
                havePen_ = true;
                target->pens_.push_back(pen_);
                Add(TPageRecording::OpKind::Pen,
                    static_cast<std::uint32_t>(target->pens_.size() - 1), 1);
            }
        }
        if (usesBrush && brushDirty_) {
            brushDirty_ = false;
            if (!haveBrush_ || brush_ != lastBrush_) {
                lastBrush_ = brush_;
                haveBrush_ = true;
                target->brushes_.push_back(brush_);
                Add(TPageRecording::OpKind::Brush,
                    static_cast<std::uint32_t>(target->brushes_.size() - 1), 1);
            }
        }
        return true;
    }
    void Add(TPageRecording::OpKind kind, std::uint32_t index, std::uint32_t count) {
        target->ops_.push_back({kind, index, count});
    }

    QPen pen_, lastPen_;
    QBrush brush_, lastBrush_;
    QTransform transform_, lastTransform_;
    QFont font_;
    bool penDirty_ = true, brushDirty_ = true, transformDirty_ = true, clipDirty_ = false;
    bool havePen_ = false, haveBrush_ = false, haveTransform_ = false, haveFont_ = false;
    bool clipped_ = false;
};

TPageRecorder::TPageRecorder(int width, int height, int dpiX, int dpiY)
    : width_(width), height_(height), dpiX_(dpiX), dpiY_(dpiY),
      engine_(std::make_unique<TPageRecordEngine>()) {
    engine_->dpiY = dpiY;
}

TPageRecorder::~TPageRecorder() = default;

bool TPageRecorder::RecordText(QPainter& painter, const QPoint& baseline, const QString& text) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::User) return false;
    auto* recorder = dynamic_cast<TPageRecordEngine*>(engine);
    if (!recorder || !recorder->target) return false;
    // What QPainter::drawText leaves out, it leaves out here too.
    if (text.isEmpty() || painter.pen().style() == Qt::NoPen) return true;
    const QFont& font = painter.font();
    // Decorations, small capitals and a background are drawn by QPainter around or between the
    // text items. Automatic direction is left to right for the characters allowed here.
    if (painter.backgroundMode() != Qt::TransparentMode ||
        painter.layoutDirection() == Qt::RightToLeft || font.underline() || font.overline() ||
        font.strikeOut() || font.capitalization() != QFont::MixedCase ||
        !recorder->DrawnFromFont(font, text))
        return false;
    // A line drawn with the engine told to record nothing: QPainter hands its pending state
    // changes over exactly as it does before the text item of drawText.
    const QLineF handOver{QPointF(baseline), QPointF(baseline)};
    recorder->stateOnly = true;
    painter.drawLines(&handOver, 1);
    recorder->stateOnly = false;
    // A copy of its own, as the text item would give (not a share of the caller's string).
    recorder->AddText(QPointF(baseline), QString(text.constData(), text.size()), font);
    return true;
}

void TPageRecorder::SetTarget(TPageRecording* target) {
    engine_->target = target;
}

QPaintEngine* TPageRecorder::paintEngine() const {
    return engine_.get();
}

int TPageRecorder::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return width_;
    case PdmHeight:
        return height_;
    case PdmWidthMM:
        return qRound(width_ * 25.4 / dpiX_);
    case PdmHeightMM:
        return qRound(height_ * 25.4 / dpiY_);
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX:
        return dpiX_;
    case PdmDpiY:
    case PdmPhysicalDpiY:
        return dpiY_;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}
