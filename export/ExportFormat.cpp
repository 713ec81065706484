/*
 * Shared colour and font conversions. pointSize falls back on screenPixelsPerInch for fonts sized
 * in pixels.
 */
#include "ExportFormat.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <cmath>
#include <cstdio>

namespace ExportFormat {

QRgb rgbOf(const QColor& c) {
    return c.isValid() ? c.rgb() : qRgb(0, 0, 0);
}

std::string colorHex(const QColor& c) {
    const QRgb v = rgbOf(c);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", qRed(v), qGreen(v), qBlue(v));
    return buf;
}

int pointSize(const QFont& f) {
    if (f.pointSizeF() > 0) return static_cast<int>(std::lround(f.pointSizeF()));
    if (f.pixelSize() > 0)
        return static_cast<int>(std::lround(f.pixelSize() * 72.0 / screenPixelsPerInch()));
    return 0;
}

double screenPixelsPerInch() {
    // Only a GUI application has screens; console and test runs get 96.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            const double dpi = s->logicalDotsPerInchX();
            if (dpi > 0) return dpi;
        }
    return 96.0;
}

std::string toDecimal(long long v) {
    return std::to_string(v);
}

} // namespace ExportFormat
