// The folder as the import sees it: every name (Windows-1252 ones too), only regular files read,
// nothing blocks, an unreadable folder is an error; and the terminal's progress line.
#include "platform/FolderFiles.h"
#include "ProgressLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Raw open/write is used so that names holding non-UTF-8 bytes reach the file system unchanged.
// The ASSERTs inside this void helper end only the helper, not the calling test.
void writeBytes(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// The names are sorted so comparisons do not depend on the order the folder listing returns.
QStringList names(const std::vector<FolderFiles::Entry>& entries) {
    QStringList out;
    for (const auto& e : entries)
        out << e.name;
    out.sort();
    return out;
}

// The helper throws instead of returning an end iterator, so a missing name fails the test at once
// rather than dereferencing past the end.
const FolderFiles::Entry& named(const std::vector<FolderFiles::Entry>& entries,
                                const QString& name) {
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const FolderFiles::Entry& e) { return e.name == name; });
    if (it == entries.end()) throw std::runtime_error("not listed: " + name.toStdString());
    return *it;
}

class FolderFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // folder_ ends in '/' so that file names can be appended to it directly. base_ holds the
        // same path in the file system's encoding, for the POSIX calls.
        folder_ = dir_.path() + QLatin1Char('/');
        base_ = QFile::encodeName(folder_).toStdString();
    }
    QTemporaryDir dir_;
    QString folder_;
    std::string base_;
};

// The type is an exact, case-sensitive suffix, so "A2.JPG" and "A3.jpeg" are not listed. A
// directory and a link to a directory are left out, while the dangling link and the FIFO are
// listed and only judged later, when examined or read. A type of "." or "" lists nothing at all.
TEST_F(FolderFilesTest, ListsEveryNameOfExactlyTheType) {
    writeBytes(base_ + "A1.jpg", "uno");
    writeBytes(base_ + "A1.foto.jpg", "dos");
    writeBytes(base_ + "A2.JPG", "mayúsculas: otro tipo");
    writeBytes(base_ + "A3.jpeg", "otro tipo");
    writeBytes(base_ + "ZZ\xD1O.jpg", "windows-1252");
    writeBytes(base_ + "\xC3\x91U.jpg", "utf-8");
    ASSERT_EQ(::mkdir((base_ + "carpeta.jpg").c_str(), 0755), 0);
    ASSERT_EQ(::symlink((base_ + "carpeta.jpg").c_str(), (base_ + "enlace.jpg").c_str()), 0);
    ASSERT_EQ(::symlink((base_ + "no-hay").c_str(), (base_ + "roto.jpg").c_str()), 0);
    ASSERT_EQ(::mkfifo((base_ + "tubo.jpg").c_str(), 0644), 0);

    const std::vector<FolderFiles::Entry> entries = FolderFiles::list(folder_, ".jpg");
    QStringList expected{"A1.foto.jpg",
                         "A1.jpg",
                         "roto.jpg",
                         "tubo.jpg",
                         QString::fromUtf8("ZZÑO.jpg"),
                         QString::fromUtf8("ÑU.jpg")};
    expected.sort();
    EXPECT_EQ(names(entries), expected);
    // The Windows-1252 name keeps its bytes for opening it.
    const FolderFiles::Entry& w = named(entries, QString::fromUtf8("ZZÑO.jpg"));
    // nativeName keeps the original bytes, while name is the decoded text shown to users; read()
    // must open the file by nativeName, which is why the contents come back.
    EXPECT_EQ(w.nativeName, "ZZ\xD1O.jpg");
    const FolderFiles::Contents c = FolderFiles::read(folder_, w);
    EXPECT_TRUE(c.read);
    EXPECT_EQ(c.bytes, "windows-1252");

    EXPECT_TRUE(FolderFiles::list(folder_, ".").empty());
    EXPECT_TRUE(FolderFiles::list(folder_, "").empty());
    ::unlink((base_ + "ZZ\xD1O.jpg").c_str()); // Qt's clean-up does not see this name
}

// What each kind of entry gives, looked at and read; none of them blocks or reads without end.
TEST_F(FolderFilesTest, OnlyRegularFilesAreRead) {
    writeBytes(base_ + "vacio.jpg", "");
    ASSERT_EQ(::mkfifo((base_ + "tubo.jpg").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", (base_ + "cero.jpg").c_str()), 0);
    ASSERT_EQ(::symlink((base_ + "no-hay").c_str(), (base_ + "roto.jpg").c_str()), 0);
    // A bound Unix socket gives the folder a socket entry named like a picture. The path length is
    // checked against sun_path so the zero-initialised addr keeps its terminating null.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = base_ + "enchufe.jpg";
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    const std::vector<FolderFiles::Entry> entries = FolderFiles::list(folder_, ".jpg");
    // Five entries are listed: the empty file, the FIFO, the link to /dev/zero, the socket and the
    // dangling link. Examine reports each entry's kind and, for non-regular ones, a reason naming
    // what the entry is.
    ASSERT_EQ(entries.size(), 5u);
    struct Case {
        const char* name;
        FolderFiles::Kind kind;
        const char* reason;
    };
    const Case cases[] = {
        {"vacio.jpg", FolderFiles::Kind::Regular, ""},
        {"tubo.jpg", FolderFiles::Kind::NotRegular,
         "no es un archivo regular (tubería con nombre)"},
        {"cero.jpg", FolderFiles::Kind::NotRegular, "no es un archivo regular (dispositivo)"},
        {"enchufe.jpg", FolderFiles::Kind::NotRegular, "no es un archivo regular (socket)"},
        {"roto.jpg", FolderFiles::Kind::Unknown, ""},
    };
    for (const Case& c : cases) {
        const FolderFiles::Entry& e = named(entries, QString::fromUtf8(c.name));
        const FolderFiles::Look look = FolderFiles::examine(folder_, e);
        EXPECT_EQ(look.kind, c.kind) << c.name;
        EXPECT_EQ(look.reason, QString::fromUtf8(c.reason)) << c.name;
        if (c.kind == FolderFiles::Kind::Unknown) continue;
        // Read even when the look said otherwise: the read checks again on what it opened.
        const FolderFiles::Contents read = FolderFiles::read(folder_, e);
        // Only the regular file counts as read, and it is empty. The FIFO, the device and the
        // socket all return no bytes and the same reason examine gave, so the device link never
        // streams zeros.
        EXPECT_EQ(read.read, c.kind == FolderFiles::Kind::Regular) << c.name;
        EXPECT_TRUE(read.bytes.empty()) << c.name;
        EXPECT_EQ(read.reason, QString::fromUtf8(c.reason)) << c.name;
    }
    // A dangling link is no skip: opening it says why.
    try {
        FolderFiles::read(folder_, named(entries, "roto.jpg"));
        ADD_FAILURE() << "a dangling link was read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + base_ + "roto.jpg\". No such file or directory");
    }
    // Gone since the listing.
    writeBytes(base_ + "borrado.jpg", "x");
    const std::vector<FolderFiles::Entry> again = FolderFiles::list(folder_, ".jpg");
    ASSERT_EQ(::unlink((base_ + "borrado.jpg").c_str()), 0);
    const FolderFiles::Entry& gone = named(again, "borrado.jpg");
    // Gone is what examine reports for an entry whose file vanished between listing and examining.
    // read() then reports not-read with goneReason instead of throwing, unlike the dangling link
    // above.
    EXPECT_EQ(FolderFiles::examine(folder_, gone).kind, FolderFiles::Kind::Gone);
    const FolderFiles::Contents read = FolderFiles::read(folder_, gone);
    EXPECT_FALSE(read.read);
    EXPECT_EQ(read.reason, FolderFiles::goneReason);
    ::close(sock);
}

// A folder that exists but cannot be listed is an error with the system's reason, not an empty
// folder. Root reads every folder: the listing then runs in a child as user nobody.
TEST_F(FolderFilesTest, UnreadableFolderIsAnError) {
    // 0700 leaves only the owner able to enter the folder. For root this is what locks out the
    // unprivileged child, since root itself ignores the mode.
    ASSERT_EQ(::chmod(base_.c_str(), 0700), 0);
    const auto listAndTell = [this]() -> std::string {
        try {
            FolderFiles::list(folder_, ".jpg");
            return "listed";
        } catch (const std::runtime_error& e) {
            return e.what();
        }
    };
    const std::string expected =
        "No se puede leer el directorio \"" + base_ + "\": Permission denied";
    // As a normal user, mode 0 alone makes the listing fail. The mode is restored afterwards so
    // QTemporaryDir can remove the folder.
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(base_.c_str(), 0), 0);
        EXPECT_EQ(listAndTell(), expected);
        ::chmod(base_.c_str(), 0700);
        return;
    }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child sets the group before the user, since once it has dropped root with setuid it
    // could no longer change its group. It returns its result through the pipe, or "no setuid" if
    // the switch failed, which then fails the comparison. It leaves by _exit so that it does not
    // run the parent's test teardown.
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string said =
            ::setgid(65534) == 0 && ::setuid(65534) == 0 ? listAndTell() : "no setuid";
        (void)::write(pipeFds[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string said;
    char buf[512];
    // The parent reads until end-of-file, which comes once the child exits and closes its write
    // end. It then reaps the child with waitpid.
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(said, expected);
}

// Thousands use '.' and decimals use ','. With zero elapsed seconds, no rate or time left is
// shown. For example, 100 of 2000 files in 2 s gives a rate of 50/s, and 1900/50 leaves 38 s,
// shown as "0:38". For 3 of 10 in 2 s, 7/1.5 ≈ 4.67 s shows as "0:05". For 100 of 1,000,000 at
// 10/s, 99990 s shows as 27:46:30, with hours added once past an hour.
TEST(ProgressLine, CountsRateAndTimeLeft) {
    struct Case {
        int done, total;
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, 4567, 0.0, "Importando: 0 de 4.567 archivos"},
        {12, 4567, 0.0, "Importando: 12 de 4.567 archivos"},
        {100, 2000, 2.0, "Importando: 100 de 2.000 archivos, 50 por segundo, faltan 0:38"},
        {3, 10, 2.0, "Importando: 3 de 10 archivos, 1,5 por segundo, faltan 0:05"},
        {1000, 1000000, 1.0,
         "Importando: 1.000 de 1.000.000 archivos, 1000 por segundo, faltan 16:39"},
        {100, 1000000, 10.0,
         "Importando: 100 de 1.000.000 archivos, 10 por segundo, faltan "
         "27:46:30"},
        {2000, 2000, 4.0, "Importando: 2.000 de 2.000 archivos, 500 por segundo, faltan 0:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressLine::text(c.done, c.total, c.seconds), QString::fromUtf8(c.text))
            << c.done << " " << c.total;
}

} // namespace
