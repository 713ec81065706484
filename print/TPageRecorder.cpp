#include "TPageRecorder.h"

#include "TPageRecording.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QTextItem>

// Turns QPainter calls into display-list operations. It claims every feature, so QPainter hands
// over untransformed coordinates with the transform in the state, and nothing is rasterised.
class TPageRecordEngine : public QPaintEngine {
  public:
    TPageRecordEngine() : QPaintEngine(AllFeatures) {}

    TPageRecording* target = nullptr;
    int dpiY = 96;

    bool begin(QPaintDevice*) override {
        havePen_ = haveBrush_ = haveTransform_ = false;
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
        if (!Prepare(false)) return;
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
        const QFont font = item.font();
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
        target->texts_.push_back({p, item.text()});
        Add(TPageRecording::OpKind::Text, static_cast<std::uint32_t>(target->texts_.size() - 1), 1);
    }

  private:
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
