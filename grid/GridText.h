#pragma once
// Windows-1252 text helpers for the grid: case folding as a Spanish Windows user expects it,
// trimming, and the conversion to and from QString where text meets the screen.
#include <QString>
#include <string>

namespace gridtext {

char AnsiUpperChar(char c);
std::string AnsiUpper(const std::string& s);
bool AnsiSameText(const std::string& a, const std::string& b);
std::string Trim(const std::string& s); // blanks and control characters at both ends

QString ToQString(const std::string& cp1252);
std::string FromQString(const QString& s); // characters outside Windows-1252 become '?'

// Delphi-style number and date formats, for columns with a DisplayFormat.
std::string FormatFloat(const std::string& format, double value);
std::string FormatDate(const std::string& format, int year, int month, int day);

} // namespace gridtext
