/*
 * Converts single-byte text to and from UTF-16 with one code unit per byte. Bytes 0x80..0x9F go
 * through the table, and every other byte keeps its own value as the code unit. toQString and
 * appendUtf16le share unit(), and fromQString reverses it with a search of the table.
 */
#include "AnsiText.h"

#include <array>

namespace {
// Windows-1252 bytes 0x80..0x9F; the five undefined ones map to the C1 control of the same value
// as the platform's converter does.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline char16_t unit(unsigned char b) {
    // Only the 32-byte gap needs the table; both ranges around it equal their code points.
    return (b >= 0x80 && b < 0xA0) ? High[b - 0x80] : b;
}
} // namespace

namespace AnsiText {

QString toQString(std::string_view ansi) {
    // Exactly one QChar per byte, so the string is sized once and filled through data().
    QString out(static_cast<qsizetype>(ansi.size()), Qt::Uninitialized);
    QChar* p = out.data();
    for (unsigned char b : ansi)
        *p++ = QChar(unit(b));
    return out;
}

std::string fromQString(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        // A unit found at table index i becomes byte 0x80 + i, so index 3 gives 0x83.
        char mapped = '?';
        for (std::size_t i = 0; i < High.size(); ++i)
            if (High[i] == u) mapped = static_cast<char>(0x80 + i);
        out += mapped;
    }
    return out;
}

void appendUtf16le(std::string& out, std::string_view ansi) {
    const std::size_t start = out.size();
    // Two bytes per input byte, low byte first, appended after what `out` already holds.
    out.resize(start + ansi.size() * 2);
    char* p = out.data() + start;
    for (unsigned char b : ansi) {
        const char16_t u = unit(b);
        *p++ = static_cast<char>(u & 0xFF);
        *p++ = static_cast<char>(u >> 8);
    }
}

std::string toUtf16le(std::string_view ansi) {
    std::string out;
    appendUtf16le(out, ansi);
    return out;
}

} // namespace AnsiText
