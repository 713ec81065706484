/*
 * Shows an exception's text in a critical message box over the active window, captioned with the
 * program's name, and makes that box the fallback display of griderrors.
 */
#include "GridErrorBox.h"

#include "GridErrors.h"
#include "Windows1252.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

void ShowGridErrorBox(const std::exception& e) {
    QString caption = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The caption is the executable's file name up to its first dot, with the rest of the name
    // lower-cased after the first letter: "TOOL.EXE" becomes "Tool".
    caption = caption.left(
        caption.indexOf(QLatin1Char('.')) < 0 ? caption.size() : caption.indexOf(QLatin1Char('.')));
    if (!caption.isEmpty()) caption = caption.left(1) + caption.mid(1).toLower();
    QString text = Windows1252::toQString(e.what());
    // A period is added only when the last character's code is above '.', so "Field required" gets
    // one but "Done." or "Failed!" is left as it is.
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
    QMessageBox::critical(QApplication::activeWindow(), caption, text);
}

void UseGridErrorBox() {
    griderrors::SetFallbackDisplay(ShowGridErrorBox);
}
