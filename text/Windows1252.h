#pragma once
// The one converter between the single-byte Windows-1252 text that databases, record sets and
// listing files hold and the UTF-16 text of Qt and of the Unicode formats.
//
// Rules:
// - Every byte has a character, so every byte string survives a trip through QString. The five
//   bytes the code page leaves unassigned (0x81 0x8D 0x8F 0x90 0x9D) stand for the C1 control
//   characters of the same value, as the Windows conversion functions do.
// - A character the code page cannot spell becomes one '?' (a character beyond U+FFFF, written
//   as a surrogate pair, also becomes a single '?').
#include <QString>
#include <string>
#include <string_view>

namespace Windows1252 {

char16_t toUnicode(unsigned char byte);
// '?' for a character outside the code page.
char fromUnicode(char32_t character);

QString toQString(std::string_view bytes);
std::string fromQString(QStringView text);

// UTF-16 little-endian bytes, no byte-order mark.
std::string toUtf16le(std::string_view bytes);
void appendUtf16le(std::string& out, std::string_view bytes);

} // namespace Windows1252
