#include "platform/MessageBoxes.h"

#include "platform/ApplicationTitle.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void showBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
    // No parent: the box centres on the screen and stays modal to the whole application,
    // wherever the focus is when the command fails.
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

namespace MessageBoxes {

void information(const QString& text) {
    showBox(QMessageBox::NoIcon, ApplicationTitle::current(), text);
}

void exception(const QString& text) {
    showBox(QMessageBox::Critical, ApplicationTitle::current(), text);
}

void error(const QString& text) {
    showBox(QMessageBox::Critical, QStringLiteral("Error"), text);
}

} // namespace MessageBoxes
