#pragma once
// Database and record-set text is Windows-1252 bytes; it becomes a QString only where it
// reaches the screen, a file name or the settings.
#include <QString>
#include <string>
#include <string_view>

namespace Cp1252 {
QString toQString(std::string_view bytes);
QString toQString(const QByteArray& bytes);
// Characters outside the code page become "?", as the platform's ANSI conversion does.
std::string fromQString(const QString& text);
} // namespace Cp1252
