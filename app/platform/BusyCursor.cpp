#include "platform/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace BusyCursor {

void setBusy(bool busy) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return; // batch runs have no pointer to change
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace BusyCursor
