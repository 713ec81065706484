#include "platform/MessageBoxes.h"

#include "platform/ApplicationTitle.h"

#include <QApplication>
#include <QMessageBox>

namespace {

MessageBoxes::Sink& sink() {
    static MessageBoxes::Sink instance;
    return instance;
}

void showBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
    // No parent: the box centres on the screen and stays modal to the whole application,
    // wherever the focus is when the command fails.
    // Message texts break lines with CR (the platform's boxes took CR alone as a break too).
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(icon, caption, shown, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

namespace MessageBoxes {

void setSink(Sink s) {
    sink() = std::move(s);
}

void information(const QString& text) {
    if (sink()) return sink()(Kind::Information, ApplicationTitle::current(), text);
    showBox(QMessageBox::NoIcon, ApplicationTitle::current(), text);
}

void exception(const QString& text) {
    if (sink()) return sink()(Kind::Exception, ApplicationTitle::current(), text);
    showBox(QMessageBox::Critical, ApplicationTitle::current(), text);
}

void error(const QString& text) {
    if (sink()) return sink()(Kind::Error, QStringLiteral("Error"), text);
    showBox(QMessageBox::Critical, QStringLiteral("Error"), text);
}

} // namespace MessageBoxes
