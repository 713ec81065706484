#include "platform/ErrorText.h"

#include "platform/Cp1252.h"

namespace ErrorText {

QString withClosingPeriod(const QString& text) {
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) return text + QLatin1Char('.');
    return text;
}

QString forException(const std::exception& e) {
    return withClosingPeriod(Cp1252::toQString(std::string_view(e.what())));
}

} // namespace ErrorText
