/*
 * Finds the installation folder through the registry and reads two files in it. The server list is
 * split into lines of code page 1252 text, and the connection file becomes one text less its last
 * two bytes. Only a missing registry key and an unopenable connection file tell the user.
 */
#include "InstallationSettings.h"

#include "AppMessages.h"
#include "Windows1252.h"
#include "platform/InstallRegistry.h"
#include "platform/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <string_view>

namespace {

// Reads a whole file; false when it cannot be opened (missing, a folder, no permission).
bool readWholeFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes = file.readAll();
    return true;
}

QString lineText(const QByteArray& line) {
    // Text stops at the first zero byte, so the bytes after it on the same line are dropped.
    const qsizetype zero = line.indexOf('\0');
    return Windows1252::toQString(std::string_view(
        line.constData(), static_cast<std::size_t>(zero >= 0 ? zero : line.size())));
}

} // namespace

QString InstallationSettings::installationDirectory() {
    const RegistryRead read = InstallRegistry::readString(QStringLiteral("Directorio"));
    // The message does not end the call: whatever value the read holds is still returned.
    if (!read.keyOpened) MessageBoxes::information(AppMessages::registryKeyMissing);
    return read.value;
}

QString InstallationSettings::fileInInstallation(const QString& dir, const QString& name) {
    return dir + QDir::separator() + name;
}

QStringList InstallationSettings::parseServerList(const QByteArray& bytes) {
    QStringList lines;
    QByteArray line;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines << lineText(line);
            line.clear();
            // A CR followed directly by LF ends one line, not two: "a\r\nb" gives a and b, while
            // "a\n\nb" keeps an empty middle line.
            if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // A final line end adds no empty entry, but text after the last line end still forms a line.
    if (!line.isEmpty()) lines << lineText(line);
    return lines;
}

QStringList InstallationSettings::loadServerList(const QString& dir) {
    QByteArray bytes;
    if (!readWholeFile(fileInInstallation(dir, QStringLiteral("SERVIDORES.cfg")), bytes)) return {};
    return parseServerList(bytes);
}

QString InstallationSettings::parseConnectionFile(const QByteArray& bytes) {
    QByteArray text = bytes;
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0) text.truncate(zero);
    // keep counts from the original size: "ABC\r\n" keeps 3 bytes, ABC, and two bytes or fewer
    // give an empty text; when a zero byte cut the text shorter, min keeps all of it up to the
    // zero.
    const qsizetype keep = bytes.size() - 2;
    if (keep <= 0) return QString();
    return Windows1252::toQString(
        std::string_view(text.constData(), static_cast<std::size_t>(std::min(keep, text.size()))));
}

QString InstallationSettings::connectionLocation() {
    const QString dir = installationDirectory();
    QByteArray bytes;
    if (!readWholeFile(fileInInstallation(dir, QStringLiteral("conexion.cfg")), bytes)) {
        MessageBoxes::information(AppMessages::connectionFileMissing);
        return QString();
    }
    return parseConnectionFile(bytes);
}
