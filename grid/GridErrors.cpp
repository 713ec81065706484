#include "GridErrors.h"

#include "Windows1252.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <stdexcept>

namespace griderrors {
namespace {

std::function<void(const std::exception&)>& Handler() {
    static std::function<void(const std::exception&)> handler;
    return handler;
}

// Without an installed handler: an error box captioned with the program's name.
void DefaultShow(const std::exception& e) {
    QString caption = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    caption = caption.left(
        caption.indexOf(QLatin1Char('.')) < 0 ? caption.size() : caption.indexOf(QLatin1Char('.')));
    if (!caption.isEmpty()) caption = caption.left(1) + caption.mid(1).toLower();
    QString text = Windows1252::toQString(e.what());
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
    QMessageBox::critical(QApplication::activeWindow(), caption, text);
}

} // namespace

void SetHandler(std::function<void(const std::exception&)> handler) {
    Handler() = std::move(handler);
}

void Report(const std::exception& e) {
    if (Handler())
        Handler()(e);
    else
        DefaultShow(e);
}

void ReportUnknown() {
    Report(std::runtime_error("Error"));
}

} // namespace griderrors
