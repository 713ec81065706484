#pragma once
// Read-only access to the suite's installation key
// HKEY_LOCAL_MACHINE\Software\Kandor\Velarix2021. Windows reads the real registry; other
// platforms read a text file standing in for the key: $VELARIX_REGISTRO when set, else
// /etc/xdg/Kandor/Velarix2021.conf, holding
//   [General]
//   Directorio=/opt/velarix
// A missing or unreadable file is a key that cannot be opened.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

struct RegistryRead {
    bool keyOpened = false;
    QString value; // empty when the key did not open or the value is missing
};

// The suite's installer is a 32-bit program, so on 64-bit Windows its key lives in the 32-bit
// view of the registry.
enum class RegistryView { Bits32, Bits64 };

// One value of the key as a view holds it.
struct RegistryValue {
    enum class Kind { Missing, String, OtherType };
    Kind kind = Kind::Missing;
    QString text; // for a string: up to its first zero character
};

// Opens the key in one view and reads one value; nullopt when the key does not open there.
using RegistryKeyReader =
    std::function<std::optional<RegistryValue>(RegistryView view, const QString& name)>;

class InstallRegistry {
  public:
    // Reads value `name` with the platform's reader (or the one set for tests). A value that is
    // not a string raises "Invalid data type for '<name>'".
    static RegistryRead readString(const QString& name);
    // The same over any reader: the 32-bit view first, the 64-bit one when the key is not
    // there. A key that opens counts as opened even when it holds no values.
    static RegistryRead readString(const QString& name, const RegistryKeyReader& reader);
    // Replaces the platform's reader (an empty function brings it back): tests of the window
    // stand in for a registry this platform has not got.
    static void setReader(RegistryKeyReader reader);

    // Where the stand-in file is looked for on this platform (empty on Windows).
    static QString standInFilePath();
    // The value `name` of the stand-in file, as plain text, as the registry holds it: the text
    // after "=" on its line under [General] (or before any section), blanks around it dropped
    // and one pair of enclosing double quotes removed. Names are compared without regard to
    // case, as the registry does; a line starting with ";" or "#" is a comment.
    static RegistryValue parseStandIn(const QByteArray& bytes, const QString& name);
};
