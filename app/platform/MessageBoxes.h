#pragma once
// The three kinds of message box the program shows. Each is modal, has one OK button and
// shows its text as plain text (an error text holding "<" is not markup).
#include <QString>
#include <functional>

class QWidget;

namespace MessageBoxes {
// Plain information: no icon, the application title as caption, centred on the screen.
void information(const QString& text);
// An exception that left a handler: the application title as caption, the error icon.
void exception(const QString& text);
// The utility's own error checks: caption "Error", the error icon.
void error(const QString& text);

// Runs without a screen (the batch mode) send every box here instead: its kind, caption and
// text. An empty function brings the boxes back.
enum class Kind { Information, Exception, Error };
using Sink = std::function<void(Kind kind, const QString& caption, const QString& text)>;
void setSink(Sink sink);
} // namespace MessageBoxes
