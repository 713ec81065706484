#pragma once
// SIGINT and SIGTERM in a batch run. While a run can stop between two files (graceful), the
// first signal only asks it to: the run ends after the current file's transaction, and the
// caller reports it. A second signal, or any signal outside that stretch, ends the process at
// once with status 2 and a message; the database then rolls back what was not committed.
// The Firebird client takes both signals over when it first attaches: install again after
// every attach.
namespace StopSignals {
void install();
// Whether a signal has asked the run to stop, and which (0 when none).
bool requested();
int signal();
// "SIGINT", "SIGTERM" or the number.
const char* name(int signal);

// Graceful stops while it lives.
class Graceful {
  public:
    Graceful();
    ~Graceful();
    Graceful(const Graceful&) = delete;
    Graceful& operator=(const Graceful&) = delete;
};
} // namespace StopSignals
