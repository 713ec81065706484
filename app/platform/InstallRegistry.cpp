#include "platform/InstallRegistry.h"

#include "platform/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#ifdef Q_OS_WIN
#include <string>
#include <vector>
#include <windows.h>
#endif

namespace {

// Cuts at the first NUL, so text from either source ends where a registry string would; text
// without a NUL comes back whole.
QString untilZero(QString text) {
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0) text.truncate(zero);
    return text;
}

#ifdef Q_OS_WIN
std::optional<RegistryValue> readPlatform(RegistryView view, const QString& name) {
    // The WOW64 flag picks the 32- or 64-bit view whatever this program's own bitness is.
    const REGSAM access =
        KEY_READ | (view == RegistryView::Bits32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Kandor\\Velarix2021", 0, access, &key) !=
        ERROR_SUCCESS)
        return std::nullopt;
    const std::wstring valueName = name.toStdWString();
    RegistryValue result;
    DWORD type = 0;
    DWORD size = 0;
    // This first query has no buffer and only learns the type and byte size; if it fails, for
    // example because the value is absent, kind stays Missing but the key still counts as opened.
    LONG rc = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size);
    if (rc == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ) {
        result.kind = RegistryValue::Kind::OtherType;
    } else if (rc == ERROR_SUCCESS) {
        // The value may grow between the two calls: ask again with the size it reports.
        std::vector<wchar_t> buffer;
        do {
            // A 10-byte value gives 5 + 2 = 7 wchar_t, but only 6 are offered to the call, so the
            // last one always stays zero even if the stored text has no terminator.
            buffer.assign(size / sizeof(wchar_t) + 2, L'\0'); // room for a closing zero
            size = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
            rc = RegQueryValueExW(key, valueName.c_str(), nullptr, &type,
                                  reinterpret_cast<LPBYTE>(buffer.data()), &size);
        } while (rc == ERROR_MORE_DATA);
        if (rc == ERROR_SUCCESS) {
            result.kind = RegistryValue::Kind::String;
            result.text = QString::fromWCharArray(buffer.data()); // ends at the first zero
        }
    }
    RegCloseKey(key);
    return result;
}
#else
// The stand-in file is the same for both views.
std::optional<RegistryValue> readPlatform(RegistryView, const QString& name) {
    QFile file(InstallRegistry::standInFilePath());
    // A directory or an unreadable file returns nullopt, the same as a key that does not open.
    if (QFileInfo(file).isDir() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    return InstallRegistry::parseStandIn(file.readAll(), name);
}
#endif

// Function-local static, created on first use; it stays empty until setReader stores a function.
RegistryKeyReader& installedReader() {
    static RegistryKeyReader reader;
    return reader;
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

RegistryValue InstallRegistry::parseStandIn(const QByteArray& bytes, const QString& name) {
    RegistryValue result;
    bool inGeneral = true; // keys before any section belong to [General]
    // The first matching line under [General] wins; later lines with the same name are never
    // reached.
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        if (line.startsWith('[')) {
            // Only a trimmed line equal to "[General]" turns matching back on; any other header,
            // even "[general]", turns it off until the next header.
            inGeneral = line == "[General]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGeneral || equals < 0) continue;
        if (QString::fromUtf8(line.left(equals).trimmed()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QByteArray value = line.mid(equals + 1).trimmed();
        // "\"/opt/x\"" becomes /opt/x; a lone quote is kept because it is shorter than two
        // characters.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        result.kind = RegistryValue::Kind::String;
        result.text = untilZero(QString::fromUtf8(value));
        return result;
    }
    return result;
}

RegistryRead InstallRegistry::readString(const QString& name, const RegistryKeyReader& reader) {
    std::optional<RegistryValue> value = reader(RegistryView::Bits32, name);
    if (!value) value = reader(RegistryView::Bits64, name);
    RegistryRead result;
    if (!value) return result;
    result.keyOpened = true;
    if (value->kind == RegistryValue::Kind::OtherType)
        throw std::runtime_error(
            Cp1252::fromQString(QStringLiteral("Invalid data type for '%1'").arg(name)));
    if (value->kind == RegistryValue::Kind::String) result.value = untilZero(value->text);
    return result;
}

RegistryRead InstallRegistry::readString(const QString& name) {
    // An empty installed function tests false, so readPlatform is used.
    return readString(name,
                      installedReader() ? installedReader() : RegistryKeyReader(readPlatform));
}

void InstallRegistry::setReader(RegistryKeyReader reader) {
    installedReader() = std::move(reader);
}
