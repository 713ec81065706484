#include "CompanyConnection.h"

#include "AppMessages.h"
#include "TSQLConnection.h"
#include "platform/Cp1252.h"

#include <QFile>
#include <stdexcept>

namespace CompanyConnection {

QString location(const QString& server, const QString& company) {
    return server + QStringLiteral("/datos/") + company + QStringLiteral("/velarix.fdb");
}

void checkCompanyCode(const QString& company) {
    if (company.contains(QLatin1Char('/')) || company.contains(QLatin1Char('\\')) ||
        company.contains(QStringLiteral("..")) || company == QLatin1String("."))
        throw std::runtime_error(Cp1252::fromQString(AppMessages::companyCodeInvalid.arg(company)));
}

void connect(TSQLConnection& connection, const QString& server, const QString& company,
             const QString& user, const QString& password) {
    checkCompanyCode(company);
    connection.close();
    // The location is a file name for the client library: it goes in the file system's own
    // encoding, while user and password go as Windows-1252 like every other text.
    connection.setParam("Database", QFile::encodeName(location(server, company)).toStdString());
    connection.setParam("User_Name", Cp1252::fromQString(user));
    connection.setParam("password", Cp1252::fromQString(password));
    connection.open();
}

} // namespace CompanyConnection
