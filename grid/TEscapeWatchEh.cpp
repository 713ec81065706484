/*
 * Watches for Esc during a long scan by letting the event loop run briefly, at most once per call
 * interval and time interval. During that run an application-wide filter takes an Esc for the
 * watched window and stores copies of all other input. The destructor re-posts those copies to
 * their receivers.
 */
#include "TEscapeWatchEh.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>

namespace {
// Shared by every watch; SetLookInterval changes them for all.
int lookEveryCalls = 4096;
int lookEveryMs = 50;

bool IsUserInput(QEvent::Type t) {
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}
} // namespace

void TEscapeWatchEh::SetLookInterval(int calls, int ms) {
    // Counts below 1 become 1, so every call may look; negative intervals become 0.
    lookEveryCalls = calls < 1 ? 1 : calls;
    lookEveryMs = ms < 0 ? 0 : ms;
}

TEscapeWatchEh::TEscapeWatchEh(InputFilter watched) : watched_(std::move(watched)) {
    sinceLook_.start();
}

TEscapeWatchEh::~TEscapeWatchEh() {
    // Input that arrived during the scan goes where it was headed, in the order it came.
    for (auto& [receiver, event] : heldBack_)
        if (receiver) QCoreApplication::postEvent(receiver, event.release());
}

bool TEscapeWatchEh::EscapePending() {
    if (escape_) return true;
    if (++calls_ < lookEveryCalls) return false;
    calls_ = 0;
    // With the defaults, the 4096th call checks the clock. If less than 50 ms have passed, the
    // counter restarts and the next look waits another 4096 calls.
    if (sinceLook_.elapsed() < lookEveryMs || !QCoreApplication::instance()) return false;
    sinceLook_.restart();
    // The filter is installed only for this processEvents call, so input outside a look is not
    // intercepted.
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    QCoreApplication::instance()->removeEventFilter(this);
    return escape_;
}

bool TEscapeWatchEh::eventFilter(QObject* watched, QEvent* event) {
    // Non-input events (paint, timers that do run) pass through untouched.
    if (!IsUserInput(event->type())) return false;
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        (!watched_ || watched_(watched))) {
        escape_ = true;
        // Consumed and not held back; escape_ then sticks, and later calls return at once without
        // looking.
        return true;
    }
    // Qt deletes the original after delivery, so a clone is kept; the QPointer lets the destructor
    // skip receivers destroyed in the meantime.
    heldBack_.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
    return true;
}
