#pragma once
// Drives the modal dialogs a test provokes: every few milliseconds it hands the active modal
// widget to the test's script (once per dialog). Whatever is still open when the script object
// goes is rejected, so a failing check never leaves a test hanging on a dialog.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

class DialogScript : public QObject {
  public:
    explicit DialogScript(std::function<void(QWidget&)> script) : script_(std::move(script)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }
    ~DialogScript() override {
        timer_.stop();
        while (QWidget* modal = QApplication::activeModalWidget()) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (!dialog) break;
            dialog->reject();
            QApplication::processEvents();
        }
    }
    int seen = 0; // dialogs handed to the script

  private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            last_ = nullptr; // a reused dialog shown again is a new one
            return;
        }
        if (modal == last_) return;
        last_ = modal;
        ++seen;
        script_(*modal);
        // A script cut short by a failed check leaves its dialog open: close it.
        if (QApplication::activeModalWidget() == modal && modal->isVisible())
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    }
    std::function<void(QWidget&)> script_;
    QPointer<QWidget> last_;
    QTimer timer_;
};
