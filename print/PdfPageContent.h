#pragma once
// One recorded page as the content stream of a PDF page: the display list's pens, brushes,
// clips, transforms, shapes, text and images as PDF operators, in the recorded device pixels
// mapped onto the sheet in points. Text stays text, in fonts the document embeds.
//
// Brushes other than a plain colour (patterns, gradients, textures) are filled with their colour:
// the print engine draws none.
#include "TPrinterPreview.h"

#include <QByteArray>

class PdfFont;
class QFont;
class QImage;
class TPageRecording;

// What a page refers to by name and the document keeps once: fonts, images, opacities.
class PdfPageResources {
  public:
    virtual ~PdfPageResources() = default;
    virtual PdfFont& font(const QFont& font) = 0;
    // The resource name of an image drawn on the page ("Im1").
    virtual QByteArray image(const QImage& image) = 0;
    // The name of a graphics state that sets the stroking or the filling opacity (0-255).
    virtual QByteArray opacity(int alpha, bool stroking) = 0;
};

class PdfPageContent {
  public:
    // The page's operators, uncompressed. The sheet gives the page size and where the recorded
    // origin (the printable area's top-left corner) lies; pageHeight is the page's height in
    // points, from which the y axis is turned upwards.
    static QByteArray build(const TPageRecording& page, const TSheetMetrics& sheet,
                            double pageHeight, PdfPageResources& resources);

  private:
    class Writer;
};
