// Where a save's bytes go when the folder or the disk does not cooperate: a folder that only
// lets the file itself be written, a target that is no regular file, a write cut short (a file
// size limit stands in for a full disk: both fail the write with the system's reason), a
// temporary file left by a save that was killed. The cases that need another user or a size limit
// run in a child process (gtest's death-test fork), so the test process keeps its own rights.
#include "EExportError.h"
#include "TExportFileStream.h"
#include "Windows1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se pudo leer>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Saves `bytes` to `path`; the error's text, or "ok".
std::string save(const QString& path, const std::string& bytes) {
    try {
        TExportFileStream s(path);
        s.write(bytes);
        s.commit();
        return "ok";
    } catch (const EExportError& e) {
        return e.what();
    }
}

// In a child: give up root's rights (a user that may write the file but not its folder),
// save, and report on standard error how it went. The child's exit code says whether the
// file then holds exactly the new bytes.
[[noreturn]] void saveAsOtherUser(const QString& path) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(3);
    const std::string result = save(path, "nuevo\r\n");
    std::fprintf(stderr, "%s\n", result.c_str());
    std::_Exit(readAll(path) == "nuevo\r\n" ? 0 : 1);
}

// In a child: a file size limit makes the write fail the way a full disk does, with the
// system's reason.
[[noreturn]] void saveOverLimit(const QString& path) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
    const std::string result = save(path, std::string(600 * 1024, 'x'));
    std::fprintf(stderr, "%s\n", result.c_str());
    std::_Exit(0);
}

} // namespace

// A shared folder of another user: no file can be made beside the target, but the target
// itself is writable, so it is written in place.
TEST(ExportFileStreamDeathTest, FolderNotWritableWritesTheFileInPlace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    ASSERT_TRUE(
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ExeOther));
    const QString folder = dir.filePath("compartida");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + "/faltantes.txt";
    writeFile(path, "anterior, más largo que lo nuevo\r\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
    EXPECT_EXIT(saveAsOtherUser(path), ::testing::ExitedWithCode(0), "^ok\n");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A failure half-way through says the file was being written in place, with the system's
    // reason (a size limit stands in for a full disk).
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(3);
            saveOverLimit(path);
        },
        ::testing::ExitedWithCode(0),
        "faltantes\\.txt\"\\. File too large\\. El archivo se estaba escribiendo en su lugar y "
        "ha quedado incompleto\n");

    // Neither beside nor in place: the file cannot be created, with the system's reason.
    const QString fresh = folder + "/nuevo.txt";
    EXPECT_EXIT(saveAsOtherUser(fresh), ::testing::ExitedWithCode(1),
                "Cannot create file \".*nuevo\\.txt\"\\. Permission denied");
    EXPECT_FALSE(QFile::exists(fresh));
}

// A target that is no regular file (here a pipe, as a device would be) is written in place: a
// file put in its stead would break whatever reads it.
TEST(ExportFileStream, NonRegularTargetIsWrittenInPlace) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath("tuberia");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] {
        QFile in(pipe);
        if (in.open(QIODevice::ReadOnly)) received = in.readAll();
    });
    const std::string bytes(600 * 1024, 'p'); // more than the pipe holds at once
    EXPECT_EQ(save(pipe, bytes), "ok");
    reader.join();
    EXPECT_EQ(received.size(), qsizetype(bytes.size()));
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"tuberia"});
}

// A pipe nobody reads yet: the save waits for its reader instead of reading its own bytes back
// into nothing, and every byte reaches the reader.
TEST(ExportFileStream, PipeWithoutReaderWaitsForOne) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath("tuberia");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const std::string bytes(1000, 'q'); // fits the pipe's buffer: nothing would block the write
    std::string outcome;
    std::thread saver([&] { outcome = save(pipe, bytes); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Not blocking: a reader that came too late finds no writer and reads an end at once.
    const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::string received;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        char chunk[4096];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0)
            received.append(chunk, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EAGAIN)
            break;
    }
    ::close(fd);
    saver.join();
    EXPECT_EQ(outcome, "ok");
    EXPECT_EQ(received.size(), bytes.size());
}

// A write that fails beside the target keeps the previous file and says so, only when there
// was one; nothing is left behind either way.
TEST(ExportFileStreamDeathTest, FailedWriteSaysWhatBecameOfThePreviousFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QString previous = dir.filePath("con-anterior.txt");
    writeFile(previous, "anterior");
    EXPECT_EXIT(saveOverLimit(previous), ::testing::ExitedWithCode(0),
                "con-anterior\\.txt\"\\. File too large\\. El archivo anterior no se ha "
                "modificado\n");
    EXPECT_EQ(readAll(previous), "anterior");

    const QString fresh = dir.filePath("nuevo.txt");
    EXPECT_EXIT(saveOverLimit(fresh), ::testing::ExitedWithCode(0),
                "nuevo\\.txt\"\\. File too large\n");
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"con-anterior.txt"});
}

// A save killed half-way leaves its temporary file; the next save of the same target takes
// that name again and removes it.
TEST(ExportFileStream, NextSaveRemovesAStaleTemporaryFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lista.txt");
    const QString stale = TExportFileStream::temporaryPathFor(path);
    EXPECT_EQ(QFileInfo(stale).dir(), QFileInfo(path).dir());
    writeFile(stale, std::string(1000, 'z').c_str());
    EXPECT_EQ(save(path, "nuevo"), "ok");
    EXPECT_EQ(readAll(path), "nuevo");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"lista.txt"});
}

// The target's permissions survive its replacement, and a link is followed, not replaced.
TEST(ExportFileStream, ReplacementKeepsPermissionsAndLinks) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lista.txt");
    writeFile(path, "anterior");
    const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    ASSERT_TRUE(QFile::setPermissions(path, mode));
    const QString link = dir.filePath("enlace.txt");
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_EQ(save(link, "nuevo"), "ok");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(path), "nuevo");
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode);
}
