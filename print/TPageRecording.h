#pragma once
// One recorded page: a display list of what was painted on it, in the device pixels of the sheet
// it was recorded against. Text is kept as text with its font, so a replay onto a PDF writer
// produces searchable text, and a replay onto a screen or printer at another resolution draws
// the same page at that resolution.
#include <QBrush>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <cstddef>
#include <cstdint>
#include <vector>

class QPainter;

class TPageRecording {
  public:
    // Draws the page with the painter's current transform mapping the recorded device pixels
    // (origin at the printable area's top-left corner) to the target. Painter state is restored.
    void Play(QPainter& painter) const;

    bool IsEmpty() const { return ops_.empty(); }
    // Bytes this page holds (approximate, payloads included).
    std::size_t MemoryBytes() const;
    // The text of the page in drawing order, one string per text run (for tests and search).
    QStringList Texts() const;
    // Text runs and straight line segments as they land on the page, in device pixels.
    struct PlacedText {
        QPointF position;
        QString text;
    };
    std::vector<PlacedText> PlacedTexts() const;
    std::vector<QLineF> PlacedLines() const;

  private:
    friend class TPageRecordEngine;
    friend class PdfPageContent; // writes the display list as PDF operators

    enum class OpKind : std::uint8_t {
        Pen,
        Brush,
        Font,
        Transform,
        Clip,
        NoClip,
        Rects,
        Lines,
        Polygon,
        Polyline,
        Path,
        Text,
        Image,
    };
    struct Op {
        OpKind kind;
        std::uint32_t index; // into the pool of its kind
        std::uint32_t count; // items of a list op
    };
    struct TextRun {
        QPointF position; // baseline start
        QString text;
    };
    struct FontEntry {
        QFont font;
        double pixelSize; // in the logical units it was drawn in
    };
    struct ImageEntry {
        QRectF target;
        QImage image;
        QRectF source;
    };

    std::vector<Op> ops_;
    std::vector<QPen> pens_;
    std::vector<QBrush> brushes_;
    std::vector<FontEntry> fonts_;
    std::vector<QTransform> transforms_;
    std::vector<QRectF> clips_; // device pixels
    std::vector<QRectF> rects_;
    std::vector<QLineF> lines_;
    std::vector<QPointF> points_;
    std::vector<QPainterPath> paths_;
    std::vector<TextRun> texts_;
    std::vector<ImageEntry> images_;
};
