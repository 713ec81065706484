/*
 * Builds the default font for page headers and footers from a fixed face and pixel size.
 */
#include "TPageColontitle.h"

QFont TPageColontitle::DefaultFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    return f;
}
