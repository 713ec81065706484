/*
 * Replays a recorded display list onto any painter and pulls estimates and extracts out of it.
 * Each Op names a kind, an index into that kind's pool and, for list ops, how many consecutive
 * pool items it covers. Play, PlacedTexts and PlacedLines walk ops_ in order and look each payload
 * up in its pool. Pen, brush, font, transform and clip ops change what later drawing ops use, so
 * the order of ops_ matters; the extractors follow only the recorded transform.
 */
#include "TPageRecording.h"

#include <QPaintDevice>
#include <QPainter>

void TPageRecording::Play(QPainter& painter) const {
    // The painter's transform on entry maps recorded device pixels to the target; every recorded
    // transform is applied ahead of it.
    const QTransform base = painter.worldTransform();
    // Without a device, fonts are converted as if for a 96 dpi target.
    const double targetDpiY = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    // Saved first so the restore at the end undoes every pen, brush, font, transform and clip
    // change made during the replay.
    painter.save();
    // The caller's clip is read once so each recorded clip can be intersected with it and never
    // reaches outside it.
    const bool outerClip = painter.hasClipping();
    const QRegion outerRegion = outerClip ? painter.clipRegion() : QRegion();
    QTransform current; // the recorded transform in effect

    for (const Op& op : ops_) {
        switch (op.kind) {
        case OpKind::Pen:
            painter.setPen(pens_[op.index]);
            break;
        case OpKind::Brush:
            painter.setBrush(brushes_[op.index]);
            break;
        case OpKind::Font: {
            // Sizes are kept in the recorded logical units; points at the target's resolution
            // give the same size once the transform has scaled them.
            const FontEntry& e = fonts_[op.index];
            QFont f = e.font;
            // A run recorded at pixelSize 50 and replayed to a 96 dpi target becomes 50 * 72 / 96
            // = 37.5 pt, which Qt draws 50 units tall before the world transform scales it.
            f.setPointSizeF(e.pixelSize * 72.0 / targetDpiY);
            painter.setFont(f);
            break;
        }
        case OpKind::Transform:
            current = transforms_[op.index];
            // current * base applies the recorded transform first and the caller's mapping second.
            painter.setWorldTransform(current * base);
            break;
        case OpKind::Clip:
            // Clip rectangles are kept in device pixels, so they are set under the base mapping
            // alone. The outer region goes back in first, so a previous recorded clip does not
            // narrow this one.
            painter.setWorldTransform(base);
            if (outerClip) painter.setClipRegion(outerRegion);
            painter.setClipRect(clips_[op.index], outerClip ? Qt::IntersectClip : Qt::ReplaceClip);
            // Put back so later drawing still goes through the recorded transform.
            painter.setWorldTransform(current * base);
            break;
        case OpKind::NoClip:
            // With an outer clip, lifting the recorded clip means returning to the caller's
            // region; turning clipping off would let the page draw outside it.
            if (outerClip) {
                painter.setWorldTransform(base);
                painter.setClipRegion(outerRegion);
                painter.setWorldTransform(current * base);
            } else {
                painter.setClipping(false);
            }
            break;
        case OpKind::Rects:
            // op.index is the first of op.count consecutive entries in the pool.
            painter.drawRects(&rects_[op.index], static_cast<int>(op.count));
            break;
        case OpKind::Lines:
            painter.drawLines(&lines_[op.index], static_cast<int>(op.count));
            break;
        case OpKind::Polygon:
            painter.drawPolygon(&points_[op.index], static_cast<int>(op.count));
            break;
        case OpKind::Polyline:
            painter.drawPolyline(&points_[op.index], static_cast<int>(op.count));
            break;
        case OpKind::Path:
            painter.drawPath(paths_[op.index]);
            break;
        case OpKind::Text: {
            const TextRun& t = texts_[op.index];
            painter.drawText(t.position, t.text);
            break;
        }
        case OpKind::Image: {
            const ImageEntry& e = images_[op.index];
            painter.drawImage(e.target, e.image, e.source);
            break;
        }
        }
    }
    painter.restore();
}

std::size_t TPageRecording::MemoryBytes() const {
    // Counts capacity rather than size, because reserved slots are held too. The extras per font,
    // per path element and per string are fixed estimates. For example, a 10-character run with
    // capacity 10 adds 52 bytes beside its TextRun slot.
    std::size_t n = sizeof(*this);
    n += ops_.capacity() * sizeof(Op);
    n += pens_.capacity() * sizeof(QPen) + brushes_.capacity() * sizeof(QBrush);
    n += fonts_.capacity() * (sizeof(FontEntry) + 64);
    n += transforms_.capacity() * sizeof(QTransform) + clips_.capacity() * sizeof(QRectF);
    n += rects_.capacity() * sizeof(QRectF) + lines_.capacity() * sizeof(QLineF);
    n += points_.capacity() * sizeof(QPointF);
    n += paths_.capacity() * sizeof(QPainterPath);
    for (const QPainterPath& p : paths_)
        n += static_cast<std::size_t>(p.elementCount()) * 24;
    n += texts_.capacity() * sizeof(TextRun);
    for (const TextRun& t : texts_)
        n += static_cast<std::size_t>(t.text.capacity()) * 2 + 32; // QString header
    for (const ImageEntry& e : images_)
        n += sizeof(ImageEntry) + static_cast<std::size_t>(e.image.sizeInBytes());
    return n;
}

QStringList TPageRecording::Texts() const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(texts_.size()));
    for (const TextRun& t : texts_)
        out << t.text;
    return out;
}

std::vector<TPageRecording::PlacedText> TPageRecording::PlacedTexts() const {
    std::vector<PlacedText> out;
    // Only the recorded transform is applied, so positions come out in recorded device pixels
    // whatever painter later replays the page.
    QTransform current;
    for (const Op& op : ops_) {
        if (op.kind == OpKind::Transform) current = transforms_[op.index];
        if (op.kind == OpKind::Text)
            out.push_back({current.map(texts_[op.index].position), texts_[op.index].text});
    }
    return out;
}

std::vector<QLineF> TPageRecording::PlacedLines() const {
    std::vector<QLineF> out;
    QTransform current;
    for (const Op& op : ops_) {
        if (op.kind == OpKind::Transform) current = transforms_[op.index];
        if (op.kind == OpKind::Lines)
            for (std::uint32_t i = 0; i < op.count; ++i)
                out.push_back(current.map(lines_[op.index + i]));
        if (op.kind == OpKind::Polyline)
            for (std::uint32_t i = 0; i + 1 < op.count; ++i)
                out.push_back(
                    current.map(QLineF(points_[op.index + i], points_[op.index + i + 1])));
    }
    return out;
}
