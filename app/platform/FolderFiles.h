#pragma once
// The folder of pictures as the file system holds it: every name the folder lists (also names
// that are not valid UTF-8, which Qt's listing drops), what each entry is at the moment it is
// read, and its bytes read once into the string that carries them on. Only regular files are
// read: a FIFO, socket or device named like a picture is never opened for reading, so it
// cannot block the scan or feed it without end.
#include <QString>
#include <string>
#include <vector>

namespace FolderFiles {

struct Entry {
    // The name as the user reads it. A name that is not valid UTF-8 is taken as Windows-1252
    // bytes, the code page the article codes are kept in, so "ZZ\xD1O.jpg" reads "ZZÑO.jpg".
    QString name;
    // The bytes the file system knows the entry by (on Windows, the name itself).
    std::string nativeName;
};

// The names in `folder` (which ends in its separator) whose extension, from the last dot, is
// exactly `extension` (".jpg": case counts), directories and links to directories left out,
// in the order the system lists them. Throws std::runtime_error with the system's reason when
// the folder cannot be listed (no rights, an I/O error).
std::vector<Entry> list(const QString& folder, const QString& extension);

// What an entry is now, before anything is read from it.
enum class Kind {
    Regular,    // a file (or a link to one): read it
    Directory,  // became a folder since the listing: not a picture, skipped without a word
    NotRegular, // FIFO, socket or device: skipped with `reason`
    Gone,       // neither the name nor a link by that name exists any more: skipped
    Unknown,    // could not be told (a dangling link, no rights): opening it reports why
};
struct Look {
    Kind kind = Kind::Unknown;
    QString reason; // Spanish, for NotRegular and Gone
};
Look examine(const QString& folder, const Entry& entry);

// The whole contents of a regular file. `read` false (with `reason`) when the entry is not a
// regular file by the time it is opened, went away, or changed size while being read. Throws
// std::runtime_error "Cannot open file "PATH". REASON" or "Cannot read file ..." otherwise.
struct Contents {
    bool read = false;
    std::string bytes;
    QString reason;
};
Contents read(const QString& folder, const Entry& entry);

// The reasons, as the batch output shows them.
QString notRegularReason(const char* what);
inline const QString goneReason = QStringLiteral("ya no existe");
inline const QString changedReason = QStringLiteral("cambió mientras se leía");
inline const QString tooLargeReason = QStringLiteral("es demasiado grande (4 GB o más)");

} // namespace FolderFiles
