/*
 * Tests the byte streams that exports write into. These are the growable memory stream, the plain
 * and checked little-endian writes of TStream, the file stream that replaces its target only on
 * commit, and the Windows-1252 conversions used for text and error messages. ShortStream imitates
 * a full disk by accepting only a fixed number of bytes, so the tests can tell which writes notice
 * a short write.
 */
#include "EExportError.h"
#include "TExportFileStream.h"
#include "TMemoryStreamEh.h"
#include "Windows1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray readAll(const QString& path) {
    QFile f(path);
    // Returns "<missing>" instead of empty bytes when the file cannot be opened, so a missing file
    // never passes for an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A stream that takes at most `room` bytes, like a full disk.
class ShortStream : public TStream {
  public:
    explicit ShortStream(std::size_t room) : room_(room) {}
    // Accepts min(count, room) bytes and reports that number without failing, leaving any
    // shortfall for the caller to detect.
    std::size_t write(const void*, std::size_t count) override {
        const std::size_t n = std::min(count, room_);
        room_ -= n;
        return n;
    }
    using TStream::write;
    std::int64_t size() const override { return 0; }

  private:
    std::size_t room_;
};
} // namespace

// Capacity starts at 0 and moves in 128 KiB steps. One byte takes it to 128 KiB, and 128 KiB more,
// 131073 bytes in all, needs a further step. clear drops both size and capacity to zero.
TEST(MemoryStream, CapacityGrowsInWholeSteps) {
    TMemoryStreamEh m;
    EXPECT_EQ(m.capacity(), 0u);
    m.write("x");
    EXPECT_EQ(m.capacity(), 128u * 1024);
    std::string big(128 * 1024, 'a');
    m.write(big);
    EXPECT_EQ(m.capacity() % (128 * 1024), 0u);
    EXPECT_GE(m.capacity(), 128u * 1024 + 1);
    EXPECT_EQ(m.size(), 128 * 1024 + 1);
    EXPECT_EQ(m.bytes().substr(0, 2), "xa");
    m.clear();
    EXPECT_EQ(m.size(), 0);
    EXPECT_EQ(m.capacity(), 0u);
}

// A capacity near the top of size_t throws EExportError with exactly this text.
TEST(MemoryStream, ImpossibleGrowthReportsOutOfMemory) {
    TMemoryStreamEh m;
    try {
        m.setCapacity(std::numeric_limits<std::size_t>::max() - 10);
        FAIL() << "expected an error";
    } catch (const EExportError& e) {
        EXPECT_STREQ(e.what(), "Out of memory while expanding memory stream");
    }
}

// With 5 bytes of room, "abc" takes 3 and the plain word takes the last 2. "zz" then silently
// writes 0, while the checked double and int32 writes throw "Stream write error".
TEST(Streams, CheckedWritesFailOnShortWritesPlainOnesDoNot) {
    ShortStream s(5);
    EXPECT_EQ(s.write("abc"), 3u);
    s.writeWord(0x0809); // plain: fits, 0 bytes left
    EXPECT_EQ(s.write("zz"), 0u);
    try {
        s.writeDoubleChecked(1.5);
        FAIL() << "expected an error";
    } catch (const EExportError& e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
    EXPECT_THROW(s.writeInt32Checked(50), EExportError);
}

// 0x0809 is stored low byte first as 09 08, and 50 as 32 00 00 00. The eight bytes of 1.5 follow,
// for 14 bytes in all.
TEST(Streams, LittleEndianPieces) {
    TMemoryStreamEh m;
    m.writeWord(0x0809);
    m.writeInt32Checked(50);
    m.writeDoubleChecked(1.5);
    EXPECT_EQ(m.bytes(),
              std::string_view("\x09\x08\x32\x00\x00\x00\x00\x00\x00\x00\x00\x00\xF8\x3F", 14));
}

// The target keeps its old contents while the stream is open. Dropping the stream without commit
// leaves those contents and no extra file in the folder. Commit puts all the new bytes in place,
// including a write larger than the buffer.
TEST(FileStream, ReplacesTheTargetOnlyOnCommit) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lista.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    {
        TExportFileStream s(path);
        s.write("nuevo");
        EXPECT_EQ(readAll(path), "anterior"); // not yet in place
    } // dropped without commit: the old file stays, no temporary left behind
    EXPECT_EQ(readAll(path), "anterior");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    {
        TExportFileStream s(path);
        std::string big(600 * 1024, 'b'); // larger than the write buffer
        s.write("nuevo");
        s.write(big);
        s.commit();
    }
    const QByteArray got = readAll(path);
    EXPECT_EQ(got.size(), 5 + 600 * 1024);
    EXPECT_TRUE(got.startsWith("nuevob"));
}

// The message starts with the full native path in Windows-1252 and then adds the platform's
// reason. A folder given as the target also throws.
TEST(FileStream, CannotCreateNamesTheFullPath) {
    QTemporaryDir dir;
    const QString path = dir.filePath("no/existe/lista.txt");
    try {
        TExportFileStream s(path);
        FAIL() << "expected an error";
    } catch (const EExportError& e) {
        const std::string text = e.what();
        const std::string expected = "Cannot create file \"" +
                                     Windows1252::fromQString(QDir::toNativeSeparators(path)) +
                                     "\". ";
        EXPECT_EQ(text.substr(0, expected.size()), expected) << text;
        EXPECT_GT(text.size(), expected.size()) << "the platform's reason follows";
    }
    EXPECT_THROW(TExportFileStream s(dir.path()), EExportError); // a folder is not a file
}

// Each byte widens to two little-endian bytes, but bytes 0x80 to 0x9F map to code points above
// 0xFF rather than to themselves. Characters outside Windows-1252 become "?" when narrowed.
TEST(ExportText, Windows1252ToUtf16) {
    EXPECT_EQ(Windows1252::toUtf16le("C\xF3"), std::string("C\0\xF3\0", 4));
    EXPECT_EQ(Windows1252::toUtf16le("\x80\x9F"), std::string("\xAC\x20\x78\x01", 4));
    EXPECT_EQ(Windows1252::toQString("Descripci\xF3n"), QStringLiteral("Descripción"));
    EXPECT_EQ(Windows1252::fromQString(QStringLiteral("ó€\u4E00")), "\xF3\x80?");
}
