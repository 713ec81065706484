#pragma once
// Small conversions that several writers share: colours, point sizes, the screen's resolution.
#include <QColor>
#include <QFont>
#include <string>

namespace ExportFormat {
// RGB of a colour; the no-colour value (an invalid QColor) is black.
QRgb rgbOf(const QColor& c);
// "D4D0C8": red, green, blue in upper-case hexadecimal.
std::string colorHex(const QColor& c);
// Whole points of a font, also for fonts requested by pixel height (-11 at 96 dpi is 8).
int pointSize(const QFont& f);
// The screen's horizontal logical pixels per inch; 96 when there is no screen.
double screenPixelsPerInch();
std::string toDecimal(long long v);
} // namespace ExportFormat
