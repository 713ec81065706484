/*
 * Handles SIGINT and SIGTERM for batch runs. While a Graceful object lives, the first signal is
 * only recorded and the run polls it through requested(); otherwise, and for any later signal, the
 * handler writes a Spanish notice to standard error and exits at once with code 2.
 */
#include "platform/StopSignals.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace StopSignals {

namespace {

std::atomic<int> caught{0};
std::atomic<bool> graceful{false};

void writeError(const char* text) {
#ifdef _WIN32
    (void)_write(2, text, static_cast<unsigned>(std::strlen(text)));
#else
    (void)::write(2, text, std::strlen(text));
#endif
}

// Only what a signal handler may do: atomics, write and _exit.
extern "C" void onSignal(int number) {
    int none = 0;
    // The compare-exchange stores only the first signal number; a later one finds caught nonzero
    // and falls through to the immediate exit.
    if (graceful.load() && caught.compare_exchange_strong(none, number)) return;
    writeError(number == SIGINT ? "\nInterrumpido por la señal SIGINT.\n"
                                : "\nInterrumpido por la señal SIGTERM.\n");
#ifdef _WIN32
    _exit(2);
#else
    ::_exit(2);
#endif
}

} // namespace

void install() {
#ifdef _WIN32
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
#else
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Calls under way go on: the run looks at the request between files.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

bool requested() {
    return caught.load() != 0;
}

int signal() {
    return caught.load();
}

const char* name(int number) {
    return number == SIGINT ? "SIGINT" : number == SIGTERM ? "SIGTERM" : "?";
}

Graceful::Graceful() {
    graceful.store(true);
}

Graceful::~Graceful() {
    graceful.store(false);
}

} // namespace StopSignals
