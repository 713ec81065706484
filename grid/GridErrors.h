#pragma once
// Qt cannot carry an exception out of an event handler, so the grid's and the navigator's
// handlers run their actions through Guarded(): a failure of the record set (a required field
// left empty on posting, say) goes to the handler the application installs, which shows it as
// the application shows every error, and the grid stays where the failure left it. Without one
// it goes to the fallback display: an error box once a grid widget exists (ShowGridErrorBox),
// the log before.
#include <exception>
#include <functional>
#include <utility>

namespace griderrors {

void SetHandler(std::function<void(const std::exception&)> handler);
// What shows an error when no handler is set; the grid widgets put their error box here.
void SetFallbackDisplay(void (*display)(const std::exception&));
void Report(const std::exception& e);
void ReportUnknown();

template <typename F> void Guarded(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const std::exception& e) {
        Report(e);
    } catch (...) {
        ReportUnknown();
    }
}

} // namespace griderrors
