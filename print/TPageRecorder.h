#pragma once
// A paint device whose painting is recorded into a TPageRecording instead of being rasterised.
// It reports the sheet's printable size and resolution, so fonts given in points and text
// measured against it come out at the sheet's resolution. Without a target it discards what is
// painted (the counting pass of a job paints nothing anyway).
#include <QPaintDevice>
#include <memory>

class QPainter;
class QPoint;
class QString;
class TPageRecording;
class TPageRecordEngine;

class TPageRecorder : public QPaintDevice {
  public:
    TPageRecorder(int width, int height, int dpiX, int dpiY);
    ~TPageRecorder() override;
    TPageRecorder(const TPageRecorder&) = delete;
    TPageRecorder& operator=(const TPageRecorder&) = delete;

    // Where the next painter's drawing goes; set while no painter is active.
    void SetTarget(TPageRecording* target);
    QPaintEngine* paintEngine() const override;

    // Records one line of text at its baseline as QPainter::drawText would (same font, pen,
    // transform and clip), without QPainter shaping it first: a recording keeps the text, not
    // glyphs, and the page is shaped once when it is replayed. Returns false when the painter
    // is not painting on a recorder or the text needs QPainter's own path (characters outside
    // Windows-1252 or missing from the font, decorations, small capitals, an opaque background,
    // right to left): draw it with QPainter then.
    static bool RecordText(QPainter& painter, const QPoint& baseline, const QString& text);

  protected:
    int metric(PaintDeviceMetric metric) const override;

  private:
    int width_, height_, dpiX_, dpiY_;
    std::unique_ptr<TPageRecordEngine> engine_;
};
