/*
 * Turns an exception caught by guarded() into the application's error box; an unknown one gets a
 * fixed text with its closing period.
 */
#include "ErrorDisplay.h"

#include "platform/ErrorText.h"
#include "platform/MessageBoxes.h"

#include <QString>

namespace ErrorDisplay {

void show(const std::exception& e) {
    MessageBoxes::exception(ErrorText::forException(e));
}

void showUnknown() {
    MessageBoxes::exception(ErrorText::withClosingPeriod(QStringLiteral("Error desconocido")));
}

} // namespace ErrorDisplay
