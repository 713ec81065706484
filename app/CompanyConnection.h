#pragma once
// Pointing the data module's connection at one company's database: the server root, "/datos/",
// the company code and "/velarix.fdb". Used by the window when the company field is left and by
// the batch mode.
#include <QString>

class TSQLConnection;

namespace CompanyConnection {
// The database location for a server root and a company code, joined as they are.
QString location(const QString& server, const QString& company);
// Whether the server root names a database server ("host:/path", "host/port:path",
// "inet://host/path", "\\host\path" on Windows) rather than a folder whose databases the
// program opens itself (embedded), as the client library tells them apart.
bool throughServer(const QString& server);
// A company code is a short name of a folder under "datos": one holding a path separator or
// "..", or being ".", would reach the database of another installation. Such a code raises
// (the message is Spanish, in Windows-1252 like every exception text).
void checkCompanyCode(const QString& company);
// Closes the connection, sets its database, user and password, and opens it. The code is
// checked first; a refused code leaves the connection and its parameters untouched.
void connect(TSQLConnection& connection, const QString& server, const QString& company,
             const QString& user, const QString& password);
} // namespace CompanyConnection
