#include "CompanyConnection.h"

#include "AppMessages.h"
#include "TSQLConnection.h"
#include "Windows1252.h"

#include <QFile>
#include <stdexcept>

namespace CompanyConnection {

QString location(const QString& server, const QString& company) {
    return server + QStringLiteral("/datos/") + company + QStringLiteral("/velarix.fdb");
}

bool throughServer(const QString& server) {
    if (server.contains(QStringLiteral("://"))) return true;
#ifdef _WIN32
    if (server.startsWith(QStringLiteral("\\\\"))) return true;
#endif
    const qsizetype colon = server.indexOf(QLatin1Char(':'));
    if (colon < 0) return false;
#ifdef _WIN32
    // "C:\..." is a drive, not a host of one letter.
    if (colon == 1 && server.at(0).isLetter()) return false;
#endif
    return colon > 0;
}

void checkCompanyCode(const QString& company) {
    if (company.contains(QLatin1Char('/')) || company.contains(QLatin1Char('\\')) ||
        company.contains(QStringLiteral("..")) || company == QLatin1String("."))
        throw std::runtime_error(
            Windows1252::fromQString(AppMessages::companyCodeInvalid.arg(company)));
}

void connect(TSQLConnection& connection, const QString& server, const QString& company,
             const QString& user, const QString& password) {
    checkCompanyCode(company);
    connection.close();
    // The location is a file name for the client library: it goes in the file system's own
    // encoding, while user and password go as Windows-1252 like every other text.
    connection.setParam("Database", QFile::encodeName(location(server, company)).toStdString());
    connection.setParam("User_Name", Windows1252::fromQString(user));
    connection.setParam("password", Windows1252::fromQString(password));
    connection.open();
}

} // namespace CompanyConnection
