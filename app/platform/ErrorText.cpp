/*
 * Turns an exception's Windows-1252 message into box text, adding a period only when the last
 * character sorts after '.'.
 */
#include "platform/ErrorText.h"

#include "Windows1252.h"

namespace ErrorText {

QString withClosingPeriod(const QString& text) {
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) return text + QLatin1Char('.');
    return text;
}

QString forException(const std::exception& e) {
    return withClosingPeriod(Windows1252::toQString(std::string_view(e.what())));
}

} // namespace ErrorText
