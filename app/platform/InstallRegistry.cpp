#include "platform/InstallRegistry.h"

#include "Windows1252.h"

#include <QFileInfo>
#include <QSettings>
#include <QVariant>
#include <stdexcept>

namespace {

RegistryRead readValue(QSettings& key, const QString& name) {
    RegistryRead result;
    result.keyOpened = true;
    if (!key.contains(name)) return result;
    const QVariant v = key.value(name);
    if (v.typeId() != QMetaType::QString)
        throw std::runtime_error(
            Windows1252::fromQString(QStringLiteral("Invalid data type for '%1'").arg(name)));
    QString text = v.toString();
    // A stored string ends at its first zero character.
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0) text.truncate(zero);
    result.value = text;
    return result;
}

} // namespace

QString InstallRegistry::standInFilePath() {
#ifdef Q_OS_WIN
    return QString();
#else
    const QString overridden = qEnvironmentVariable("VELARIX_REGISTRO");
    return overridden.isEmpty() ? QStringLiteral("/etc/xdg/Kandor/Velarix2021.conf") : overridden;
#endif
}

RegistryRead InstallRegistry::readString(const QString& name) {
#ifdef Q_OS_WIN
    QSettings key(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kandor\\Velarix2021"),
                  QSettings::NativeFormat);
    // QSettings cannot tell an absent key from an empty one; an empty one holds nothing to read.
    if (key.status() != QSettings::NoError ||
        (key.childKeys().isEmpty() && key.childGroups().isEmpty()))
        return RegistryRead{};
    return readValue(key, name);
#else
    const QFileInfo file(standInFilePath());
    if (!file.isFile() || !file.isReadable()) return RegistryRead{};
    QSettings key(file.filePath(), QSettings::IniFormat);
    if (key.status() != QSettings::NoError) return RegistryRead{};
    return readValue(key, name);
#endif
}
