#pragma once
// Answers the modal boxes a test provokes: every few milliseconds it looks at the active modal
// widget, records a message box (caption, text, icon) and presses its OK, or hands a file
// dialog to the test's script. Whatever is still open when the watcher goes is rejected, so a
// failing check never leaves the test hanging on a box.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
};

class ModalWatcher : public QObject {
  public:
    ModalWatcher() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }
    ~ModalWatcher() override {
        while (QWidget* modal = QApplication::activeModalWidget())
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                break;
    }

    QList<SeenBox> boxes;
    // Runs on each file dialog that opens; it must accept or reject it.
    std::function<void(QFileDialog&)> onFileDialog = [](QFileDialog& d) { d.reject(); };
    int fileDialogs = 0;

  private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.append({box->windowTitle(), box->text(), box->icon()});
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            ++fileDialogs;
            onFileDialog(*dialog);
        }
    }
    QTimer timer_;
};
