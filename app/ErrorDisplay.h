#pragma once
// Qt does not carry an exception out of an event handler, so every handler of the window runs
// inside guarded(): what leaves it is shown in the application's error box and the program
// goes on with the state the handler left.
#include <exception>
#include <utility>

namespace ErrorDisplay {
void show(const std::exception& e);
void showUnknown();

template <typename Handler> void guarded(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& e) {
        show(e);
    } catch (...) {
        showUnknown();
    }
}
} // namespace ErrorDisplay
