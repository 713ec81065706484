#pragma once
// The conversions between the single-byte Windows-1252 text the record sets hold and what Qt or
// the Unicode formats need.
#include <QString>
#include <string>
#include <string_view>

namespace AnsiText {
QString toQString(std::string_view ansi);
std::string fromQString(const QString& text); // characters outside the code page become '?'
// UTF-16 little-endian bytes, no byte-order mark.
std::string toUtf16le(std::string_view ansi);
void appendUtf16le(std::string& out, std::string_view ansi);
} // namespace AnsiText
