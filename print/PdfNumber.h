#pragma once
// Real numbers as the PDF files of this program write them: at most three decimals, no trailing
// zeros, never "-0", and nothing a reader could not take (not a number, or far off any page).
#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace PdfNumber {

inline void append(QByteArray& out, double v) {
    v = std::isfinite(v) ? std::clamp(v, -1e9, 1e9) : 0.0;
    double r = std::round(v * 1000.0) / 1000.0;
    if (r == 0) r = 0; // no "-0"
    char buf[40];
    char* end = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 3).ptr;
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.') --end;
    out.append(buf, end - buf);
}

inline QByteArray text(double v) {
    QByteArray out;
    append(out, v);
    return out;
}

} // namespace PdfNumber
