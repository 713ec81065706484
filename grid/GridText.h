#pragma once
// Windows-1252 text helpers for the grid: case folding as a Spanish Windows user expects it,
// trimming, and the number and date formats of columns.
#include <string>

namespace gridtext {

char AnsiUpperChar(char c);
std::string AnsiUpper(const std::string& s);
bool AnsiSameText(const std::string& a, const std::string& b);
std::string Trim(const std::string& s); // blanks and control characters at both ends

// Delphi-style number and date formats, for columns with a DisplayFormat.
std::string FormatFloat(const std::string& format, double value);
std::string FormatDate(const std::string& format, int year, int month, int day);

} // namespace gridtext
