#pragma once
// The text an exception shows in its message box.
#include <QString>
#include <exception>

namespace ErrorText {
// A closing period is added when the last character sorts after "." (so "...", "x." and a
// text ending in "!" keep theirs, "no existe" gets one); an empty text stays empty.
QString withClosingPeriod(const QString& text);
// The exception's text (Windows-1252 bytes, as every text of the data layer) with the period.
QString forException(const std::exception& e);
} // namespace ErrorText
