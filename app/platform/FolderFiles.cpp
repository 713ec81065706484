/*
 * Lists, examines and reads the picture files of one folder, on POSIX through raw directory
 * entries and file descriptors, on Windows through QDir and QFile. list gives each entry both its
 * display name and its native bytes; on POSIX, examine and read open the native bytes, so a name
 * that does not decode as UTF-8 still reaches the same file. read checks the type on the open
 * descriptor and compares the bytes read with the size stat reported, so a file swapped, grown or
 * shrunk since it was listed is skipped with a reason instead of read wrongly. Other system
 * failures throw std::runtime_error with Windows-1252 text.
 */
#include "platform/FolderFiles.h"

#include "Windows1252.h"

#include <QDir>
#include <QStringDecoder>
#include <cstdint>
#include <stdexcept>

#ifdef _WIN32
#include <QFile>
#include <QFileInfo>
#else
#include <QFile>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FolderFiles {

namespace {

// A blob's length travels as 32 bits through the record sets.
constexpr std::uint64_t largestPicture = 0xFFFFFFFFu;

// Puts the path, with native separators, in %1 and the reason in %2, then throws the message as
// Windows-1252 bytes, the form ErrorText decodes for the message box.
[[noreturn]] void fail(const char* pattern, const QString& path, const QString& why) {
    throw std::runtime_error(Windows1252::fromQString(
        QString::fromLatin1(pattern).arg(QDir::toNativeSeparators(path), why)));
}

// The comparison is exact and runs from the last dot: with ".jpg", "a.b.jpg" matches but
// "foto.JPG" and "jpg" do not, and an extension shorter than two characters matches nothing.
bool hasExtension(const QString& name, const QString& extension) {
    if (extension.size() < 2) return false; // without a type nothing is of that type
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && QStringView(name).mid(dot) == extension;
}

} // namespace

QString notRegularReason(const char* what) {
    return QStringLiteral("no es un archivo regular (%1)").arg(QString::fromUtf8(what));
}

#ifndef _WIN32

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The decoder is stateless, so each name is decoded on its own; one invalid UTF-8 sequence makes
// the whole name be reread as Windows-1252, never a mix of both.
QString decodeName(const char* bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8.decode(QByteArrayView(bytes));
    if (utf8.hasError()) name = Windows1252::toQString(std::string_view(bytes));
    return name;
}

// No separator is added, so the folder must already end in one; the entry's bytes are appended
// exactly as readdir gave them.
std::string nativePath(const QString& folder, const Entry& entry) {
    const QByteArray dir = QFile::encodeName(folder);
    return std::string(dir.constData(), static_cast<std::size_t>(dir.size())) + entry.nativeName;
}

// The kind word goes into the Spanish skip reason; anything that is not a FIFO, socket, character
// or block device is reported as "otro tipo".
const char* kindOfSpecial(mode_t mode) {
    if (S_ISFIFO(mode)) return "tubería con nombre";
    if (S_ISSOCK(mode)) return "socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "dispositivo";
    return "otro tipo";
}

// lstat does not follow links, so a dangling link by that name still exists and gives false; only
// ENOENT from lstat itself counts as gone.
bool nameIsGone(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// Closes the descriptor on every way out of read, including the throws from fail; a negative value
// from a failed open is never closed.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// Reads up to `size` bytes; fewer only at the end of the file.
std::size_t readFully(int fd, char* into, std::size_t size, int& error) {
    std::size_t done = 0;
    // read may return fewer bytes than asked, so this loops: EINTR retries, another error stores
    // errno and returns the count so far, and 0 (end of file) stops early.
    while (done < size) {
        const ssize_t n = ::read(fd, into + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return done;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace

std::vector<Entry> list(const QString& folder, const QString& extension) {
    std::vector<Entry> entries;
    const QByteArray dir = QFile::encodeName(folder);
    // The unique_ptr closes the DIR handle on every exit, including the throw for a read error
    // below.
    const std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.constData()), ::closedir);
    if (!d) fail("No se puede leer el directorio \"%1\": %2", folder, systemReason(errno));
    // The directory's own descriptor lets fstatat look entries up by their bare native name, with
    // no path to join.
    const int fd = ::dirfd(d.get());
    for (;;) {
        // readdir returns null both at the end and on an error; clearing errno first means only a
        // set errno counts as failure.
        errno = 0;
        const dirent* e = ::readdir(d.get());
        if (!e) {
            if (errno != 0)
                fail("No se puede leer el directorio \"%1\": %2", folder, systemReason(errno));
            break;
        }
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        QString name = decodeName(e->d_name);
        // The decoded name is filtered before any stat, so files of other types cost no system
        // call.
        if (!hasExtension(name, extension)) continue;
        bool directory = e->d_type == DT_DIR;
        // d_type describes the entry itself: for a link, or a file system that leaves the type
        // unknown, fstatat follows the link, so a link to a folder is dropped, while a dangling
        // link (fstatat fails) stays in the list.
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st;
            directory = ::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (!directory) entries.push_back({std::move(name), std::string(e->d_name)});
    }
    return entries;
}

// stat follows links, so a link to a regular file is Regular; after ENOENT, lstat tells a vanished
// name (Gone) from a dangling link (Unknown). Any other failure, such as EACCES, is also Unknown
// and left for read to report.
Look examine(const QString& folder, const Entry& entry) {
    const std::string path = nativePath(folder, entry);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT && nameIsGone(path)) return {Kind::Gone, goneReason};
        return {Kind::Unknown, {}};
    }
    if (S_ISREG(st.st_mode)) return {Kind::Regular, {}};
    if (S_ISDIR(st.st_mode)) return {Kind::Directory, {}};
    return {Kind::NotRegular, notRegularReason(kindOfSpecial(st.st_mode))};
}

Contents read(const QString& folder, const Entry& entry) {
    const std::string path = nativePath(folder, entry);
    const QString shown = folder + entry.name;
    // Non-blocking: opening a FIFO that took the file's place since it was looked at must not
    // wait for a writer. Reading a regular file is not affected by it.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // After a failed open, a vanished name is skipped as gone and a special file that refuses to
    // open is skipped with its kind; any other failure, such as a regular file without read
    // rights, throws with the open's error.
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT && nameIsGone(path)) return {false, {}, goneReason};
        // A socket cannot be opened at all (ENXIO): still a skip, not a failure.
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            return {false, {}, notRegularReason(kindOfSpecial(st.st_mode))};
        fail("Cannot open file \"%1\". %2", shown, systemReason(error));
    }
    // The type is checked again on the open descriptor, not on examine's earlier look, so an entry
    // replaced between the two is still caught.
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        fail("Cannot read file \"%1\". %2", shown, systemReason(errno));
    if (!S_ISREG(st.st_mode)) return {false, {}, notRegularReason(kindOfSpecial(st.st_mode))};
    // 4294967295 bytes passes; 4294967296 or more is skipped, since the length must fit in 32
    // bits.
    if (static_cast<std::uint64_t>(st.st_size) > largestPicture) return {false, {}, tooLargeReason};

    Contents c;
    // The one buffer the picture's bytes live in until the database has them.
    c.bytes.resize(static_cast<std::size_t>(st.st_size));
    int error = 0;
    const std::size_t got = readFully(fd.get(), c.bytes.data(), c.bytes.size(), error);
    // One byte more than the size said means the file is still being written.
    char more = 0;
    bool grew = false;
    // One more byte is tried only after a complete read: a file that grew yields it, one that
    // shrank leaves got short. Either is skipped, while an error on either read throws.
    if (error == 0 && got == c.bytes.size()) grew = readFully(fd.get(), &more, 1, error) > 0;
    if (error != 0) fail("Cannot read file \"%1\". %2", shown, systemReason(error));
    if (grew || got != c.bytes.size()) return {false, {}, changedReason};
    c.read = true;
    return c;
}

#else // Windows: names are Unicode and no FIFO takes a picture's name.

// The QDir name filter only preselects; hasExtension repeats the exact, case-sensitive match from
// the last dot, and nativeName is just the UTF-8 of the name, since examine and read here open
// folder + name.
std::vector<Entry> list(const QString& folder, const QString& extension) {
    const QDir dir(folder, QStringLiteral("*") + extension, QDir::Unsorted,
                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // entryInfoList has no error result, so only a folder that does not exist is reported; any
    // other problem shows up as an empty list.
    if (!dir.exists())
        fail("No se puede leer el directorio \"%1\": %2", folder, QStringLiteral("no existe"));
    std::vector<Entry> entries;
    for (const QFileInfo& info : dir.entryInfoList())
        if (!info.isDir() && hasExtension(info.fileName(), extension))
            entries.push_back({info.fileName(), info.fileName().toStdString()});
    return entries;
}

Look examine(const QString& folder, const Entry& entry) {
    const QFileInfo info(folder + entry.name);
    if (info.isDir()) return {Kind::Directory, {}};
    if (info.isFile()) return {Kind::Regular, {}};
    // isSymLink keeps a dangling link from counting as Gone: it falls to Unknown, and opening it
    // reports why.
    if (!info.exists() && !info.isSymLink()) return {Kind::Gone, goneReason};
    return {Kind::Unknown, {}};
}

Contents read(const QString& folder, const Entry& entry) {
    const QString path = folder + entry.name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path)) return {false, {}, goneReason};
        fail("Cannot open file \"%1\". %2", path, file.errorString());
    }
    if (static_cast<std::uint64_t>(file.size()) > largestPicture)
        return {false, {}, tooLargeReason};
    Contents c;
    c.bytes.resize(static_cast<std::size_t>(file.size()));
    const qint64 got = file.read(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
    if (got < 0) fail("Cannot read file \"%1\". %2", path, file.errorString());
    char more = 0;
    // A short read, or any byte after the size QFile reported, means the file changed while it was
    // read, and it is skipped.
    if (got != static_cast<qint64>(c.bytes.size()) || file.read(&more, 1) > 0)
        return {false, {}, changedReason};
    c.read = true;
    return c;
}

#endif

} // namespace FolderFiles
