#include "platform/ApplicationTitle.h"

#include <QCoreApplication>

namespace ApplicationTitle {

QString fromExecutablePath(const QString& path) {
    // Either separator: a Windows path must give the same title wherever it is read.
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString name = path.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    // Windows shipped the program as "Impimagenes.exe"; here executables are lower case by
    // habit, so the first letter is raised to keep the same caption on both.
    return name.left(1).toUpper() + name.mid(1).toLower();
}

QString current() {
    static const QString title = fromExecutablePath(QCoreApplication::applicationFilePath());
    return title;
}

} // namespace ApplicationTitle
