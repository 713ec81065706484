#pragma once
// Looks at the input waiting for a window during a long scan, for an Esc key press that asks
// to stop. The scan runs without yielding, so looking means letting the event loop deliver the
// waiting input once in a while: an Esc for the watched window is taken, every other key or
// mouse event is held back and delivered again, in order, when the watch ends. Timers and
// network notifiers do not run while the watch looks.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QEvent;

class TEscapeWatchEh : public QObject {
  public:
    // Whether an input event's receiver belongs to the watched window.
    using InputFilter = std::function<bool(const QObject* receiver)>;

    // watched: which receivers' input counts (unset: input of any window).
    explicit TEscapeWatchEh(InputFilter watched);
    ~TEscapeWatchEh() override;

    // Cheap to call once per scanned record: the queue is looked at only every few thousand
    // calls and at most once per interval.
    bool EscapePending();

    // How often the queue is looked at: every `calls` calls, when at least `ms` milliseconds
    // passed since the last look. Tests look at every call.
    static void SetLookInterval(int calls, int ms);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    InputFilter watched_;
    QElapsedTimer sinceLook_;
    int calls_ = 0;
    bool escape_ = false;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> heldBack_;
};
