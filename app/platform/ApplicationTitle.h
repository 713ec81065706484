#pragma once
// No title is ever set, so the application's title is derived from the executable's name:
// it captions the information and error boxes.
#include <QString>

namespace ApplicationTitle {
// "C:\Kandor\IMPIMAGENES.EXE" and "/usr/bin/impimagenes" both give "Impimagenes".
QString fromExecutablePath(const QString& path);
// The title of the running program.
QString current();
} // namespace ApplicationTitle
