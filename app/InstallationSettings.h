#pragma once
// The suite's installation: its directory (from the registry key), the server roots the user
// picks from (SERVIDORES.cfg) and the database location file (conexion.cfg).
#include <QByteArray>
#include <QString>
#include <QStringList>

class InstallationSettings {
  public:
    // The registry value Directorio. When the key cannot be opened the user is told and the
    // result is empty; a value of the wrong type raises.
    static QString installationDirectory();

    // dir + separator + name, the separator being this platform's ("\" on Windows). An empty
    // directory gives the root of the current drive, as a bare "\SERVIDORES.cfg" does.
    static QString fileInInstallation(const QString& dir, const QString& name);

    // SERVIDORES.cfg, one root per line in code page 1252. A line ends at LF, CR LF or a lone
    // CR; its text stops at a zero byte. Unlike the suite's older readers this one keeps the
    // last line when it has no line end, keeps the byte that follows a lone CR, and keeps lines
    // of any length whole: a server root must never lose a character.
    static QStringList parseServerList(const QByteArray& bytes);
    // Empty when the file does not exist or cannot be read; no message.
    static QStringList loadServerList(const QString& dir);

    // conexion.cfg: the whole text up to a zero byte, less the line end in its last two bytes.
    static QString parseConnectionFile(const QByteArray& bytes);
    // The connection file's text; tells the user and gives "" when it cannot be opened.
    static QString connectionLocation();
};
