/*
 * Holds two process-wide error outlets, an application handler and a fallback display function.
 * Report tries the handler first, then the fallback, and logs with qCritical when neither is set.
 */
#include "GridErrors.h"

#include <QtGlobal>
#include <stdexcept>

namespace griderrors {
namespace {

// A function-local static is constructed on first use, so SetHandler works whatever the order of
// static initialization.
std::function<void(const std::exception&)>& Handler() {
    static std::function<void(const std::exception&)> handler;
    return handler;
}

void (*fallback)(const std::exception&) = nullptr;

} // namespace

void SetHandler(std::function<void(const std::exception&)> handler) {
    Handler() = std::move(handler);
}

void SetFallbackDisplay(void (*display)(const std::exception&)) {
    fallback = display;
}

void Report(const std::exception& e) {
    if (Handler())
        Handler()(e);
    else if (fallback)
        fallback(e);
    else
        qCritical("%s", e.what());
}

void ReportUnknown() {
    // Anything thrown that is not a std::exception is reported with the bare text "Error".
    Report(std::runtime_error("Error"));
}

} // namespace griderrors
