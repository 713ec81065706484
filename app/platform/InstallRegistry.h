#pragma once
// Read-only access to the suite's installation key
// HKEY_LOCAL_MACHINE\Software\Kandor\Velarix2021. Windows reads the real registry; other
// platforms read an INI file standing in for the key: $VELARIX_REGISTRO when set, else
// /etc/xdg/Kandor/Velarix2021.conf, holding
//   [General]
//   Directorio=/opt/velarix
// A missing or unreadable file is a key that cannot be opened.
#include <QString>

struct RegistryRead {
    bool keyOpened = false;
    QString value; // empty when the key did not open or the value is missing
};

class InstallRegistry {
  public:
    // Reads value `name`. A value that is not a single string (a number, binary data, or a
    // list: an unquoted comma in the INI file) raises "Invalid data type for '<name>'".
    static RegistryRead readString(const QString& name);
    // Where the stand-in file is looked for on this platform (empty on Windows).
    static QString standInFilePath();
};
