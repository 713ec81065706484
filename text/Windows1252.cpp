/*
 * Converts between Windows-1252 bytes and UTF-16. Only bytes 0x80..0x9F need the 32-entry table;
 * every other byte equals the code point of the same value. toUnicode and fromUnicode handle
 * single units, and the string functions loop over them. The UTF-16LE writers turn each byte into
 * a unit and then into two bytes.
 */
#include "Windows1252.h"

#include <array>

namespace {
// Bytes 0x80..0x9F; the rest of the code page equals the first 256 Unicode characters.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}
} // namespace

namespace Windows1252 {

char16_t toUnicode(unsigned char byte) {
    // For byte 0x85 the table index is 0x85 - 0x80 = 5; bytes below 0x80 or from 0xA0 upward pass
    // through unchanged.
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80u] : char16_t(byte);
}

char fromUnicode(char32_t character) {
    // Values that are their own byte skip the table. Everything else, including values above
    // U+FFFF, is searched linearly among the 32 entries and otherwise yields '?'.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<char>(character);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == character) return static_cast<char>(0x80 + i);
    return '?';
}

QString toQString(std::string_view bytes) {
    // Allocated uninitialized because the loop writes each of its bytes.size() units.
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* p = out.data();
    for (unsigned char b : bytes)
        *p++ = QChar(toUnicode(b));
    return out;
}

std::string fromQString(QStringView text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // For a valid pair the low surrogate is skipped, and only the high one reaches
        // fromUnicode.
        if (isHighSurrogate(u) && i + 1 < text.size() && isLowSurrogate(text[i + 1].unicode()))
            ++i;               // a pair is one character
        out += fromUnicode(u); // surrogates are never in the code page: '?'
    }
    return out;
}

void appendUtf16le(std::string& out, std::string_view bytes) {
    const std::size_t start = out.size();
    // Grows by two bytes per input byte and writes only past start, so earlier content is kept.
    out.resize(start + bytes.size() * 2);
    char* p = out.data() + start;
    for (unsigned char b : bytes) {
        const char16_t u = toUnicode(b);
        *p++ = static_cast<char>(u & 0xFF);
        *p++ = static_cast<char>(u >> 8);
    }
}

std::string toUtf16le(std::string_view bytes) {
    std::string out;
    appendUtf16le(out, bytes);
    return out;
}

} // namespace Windows1252
