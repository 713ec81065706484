/*
 * Turns a zoom mode, the viewport and the sheet's metrics into the page's rectangle, scroll ranges
 * and shown zoom. The fixed modes scale the printable width from printer pixels to screen pixels
 * by their percent. Page width fills the control's width, and whole page fits the client both
 * ways. The height always follows the width through the millimetre aspect, in truncating int
 * arithmetic.
 */
#include "PreviewPageLayout.h"

#include <array>

namespace {
// Indexed by modes 0..7, largest zoom first.
constexpr std::array<int, 8> Percents{500, 200, 150, 100, 75, 50, 25, 10};

int HeightFromWidth(int w, const TPreviewMetrics& m) {
    // A zero width in millimetres keeps the page square. With 198 x 285 mm, w 396 gives 396 * 285
    // / 198 = 570.
    return m.widthMM > 0 ? w * m.heightMM / m.widthMM : w;
}
int WidthFromHeight(int h, const TPreviewMetrics& m) {
    return m.heightMM > 0 ? h * m.widthMM / m.heightMM : h;
}
// Centred when there is room beyond the 8-pixel margins, else at the margin.
int Place(int client, int size) {
    // With client 800 and size 500, 800 > 516 gives (800 - 500) / 2 = 150; with client 510 the
    // page sits at 8.
    return client > size + 16 ? (client - size) / 2 : 8;
}
} // namespace

int ViewModePercent(int viewMode) {
    return viewMode >= 0 && viewMode < static_cast<int>(Percents.size())
               ? Percents[static_cast<std::size_t>(viewMode)]
               : 0;
}

QString ViewModeCaption(int viewMode) {
    if (viewMode == vmPageWidth) return QStringLiteral("Ancho de página");
    if (viewMode == vmWholePage) return QStringLiteral("Largo de página");
    return QStringLiteral("%1%").arg(ViewModePercent(viewMode));
}

TPageLayout LayoutPage(int viewMode, const TPreviewViewport& view, const TPreviewMetrics& m) {
    TPageLayout out;
    // A missing resolution falls back to 600, so the divisions below never divide by zero.
    const int resX = m.resolutionX > 0 ? m.resolutionX : 600;
    const int cw = view.client.width(), ch = view.client.height();
    int w = 0, h = 0, x = 0, y = 0;
    if (viewMode == vmPageWidth) {
        x = y = 8;
        w = view.controlWidth - 20 - view.scrollBarExtent;
        h = HeightFromWidth(w, m);
        out.verticalRange = h + 16;
        out.horizontalRange = 0;
        const int full = m.printableWidth * m.screenDpi / resX;
        // Reports the zoom actually reached. With the defaults, full = 4676 * 96 / 600 = 748, so w
        // 600 shows 60000 / 748 = 80%.
        out.zoomPercent = full > 0 ? w * 100 / full : 100;
    } else if (viewMode == vmWholePage) {
        // Fits by height first, then by width if the page would be too wide. Both scroll ranges
        // stay 0.
        h = ch - 16;
        w = WidthFromHeight(h, m);
        if (w > cw - 16) {
            w = cw - 16;
            h = HeightFromWidth(w, m);
        }
        x = (cw - w) / 2;
        y = (ch - h) / 2;
        out.zoomPercent = 100;
    } else {
        const int p = ViewModePercent(viewMode);
        // The percent is applied last, after the divisions. With the defaults and 100%: 100 * 4676
        // * 96 = 44889600, / 600 = 74816, / 100 = 748.
        w = p * m.printableWidth * m.screenDpi / resX / 100;
        h = HeightFromWidth(w, m);
        out.verticalRange = h + 16;
        out.horizontalRange = w + 16;
        x = Place(cw, w);
        y = Place(ch, h);
        out.zoomPercent = p;
    }
    out.page = QRect(x, y, w, h);
    return out;
}

bool LayoutOnResize(int viewMode, const QSize& page, const QSize& client) {
    if (viewMode == vmPageWidth || viewMode == vmWholePage) return true;
    // A percent-mode page is laid out again only when it is smaller than the client minus its
    // margins in either direction.
    return page.width() < client.width() - 16 || page.height() < client.height() - 16;
}
