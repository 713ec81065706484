#include "TExportFileStream.h"

#include "EExportError.h"
#include "ExportMessages.h"
#include "Windows1252.h"

#include "DatabaseError.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
constexpr std::size_t BufferSize = 256 * 1024;

std::filesystem::path nativePath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}
} // namespace

QString TExportFileStream::temporaryPathFor(const QString& target) {
    const QFileInfo info(target);
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() +
                                       QStringLiteral(".guardando"));
}

TExportFileStream::TExportFileStream(const QString& fileName)
    : fullPath_(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())) {
    const QFileInfo info(fileName);
    const auto cannotCreate = [this](const QString& why) {
        return EExportError(formatMessage(ExportMessages::CannotCreateFile,
                                          Windows1252::fromQString(fullPath_),
                                          Windows1252::fromQString(why)));
    };
    if (fileName.isEmpty() || info.isDir()) throw cannotCreate(QStringLiteral("Is a directory"));
    // A link is followed: the file it points at is the one replaced.
    target_ = info.exists() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath()
                                                                   : info.absoluteFilePath();
    const QFileInfo targetInfo(target_);
    hadPrevious_ = targetInfo.exists();
    // A file that may not be written is not replaced either: opening it in place reports why.
    inPlace_ = hadPrevious_ && (!targetInfo.isFile() || !targetInfo.isWritable());
    if (!inPlace_) {
        file_.setFileName(temporaryPathFor(target_));
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            inPlace_ = true;
    }
    if (inPlace_) {
        // Opened without truncating: the old contents stay until the first bytes go out. A pipe
        // or device is opened for writing only: opened for reading too, a pipe would be its own
        // reader, and what nobody read would be lost when the file is closed. Like any writer of
        // a pipe, the save then waits for a reader.
        file_.setFileName(target_);
        const QIODevice::OpenMode mode =
            targetInfo.isFile() ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Append;
        if (!file_.open(mode | QIODevice::Unbuffered)) {
            const QString why = file_.errorString();
            throw cannotCreate(why.isEmpty() ? QStringLiteral("Unknown error") : why);
        }
    }
    buffer_.resize(BufferSize);
}

TExportFileStream::~TExportFileStream() {
    if (!inPlace_ && !committed_ && file_.isOpen()) {
        file_.close();
        file_.remove();
    }
}

void TExportFileStream::fail(const QString& why) {
    QString reason = why.isEmpty() ? QStringLiteral("Unknown error") : why;
    if (inPlace_) {
        reason += QString::fromLatin1(ExportMessages::WrittenInPlace);
    } else {
        file_.close();
        file_.remove();
        if (hadPrevious_) reason += QString::fromLatin1(ExportMessages::PreviousKept);
    }
    throw EExportError(formatMessage(ExportMessages::WriteFailed,
                                     Windows1252::fromQString(fullPath_),
                                     Windows1252::fromQString(reason)));
}

void TExportFileStream::truncateOnce() {
    if (truncated_) return;
    truncated_ = true;
    if (inPlace_ && QFileInfo(target_).isFile() && !file_.resize(0)) fail(file_.errorString());
}

void TExportFileStream::put(const char* data, std::size_t count) {
    truncateOnce();
    // A short write is tried again for the rest: the attempt that takes nothing is the one
    // that carries the system's reason (a disk that filled up half-way through).
    while (count > 0) {
        const qint64 n = file_.write(data, static_cast<qint64>(count));
        if (n <= 0) fail(file_.errorString());
        data += n;
        count -= static_cast<std::size_t>(n);
    }
}

void TExportFileStream::flush() {
    if (used_ == 0) return;
    put(buffer_.data(), used_);
    used_ = 0;
}

std::size_t TExportFileStream::write(const void* data, std::size_t count) {
    if (count == 0) return 0;
    if (count > BufferSize - used_) flush();
    if (count >= BufferSize) {
        put(static_cast<const char*>(data), count);
    } else {
        std::memcpy(buffer_.data() + used_, data, count);
        used_ += count;
    }
    written_ += static_cast<std::int64_t>(count);
    return count;
}

void TExportFileStream::commit() {
    flush();
    truncateOnce(); // an empty export still empties the file
    if (inPlace_) {
        file_.close();
        committed_ = true;
        return;
    }
    // The new file keeps the permissions of the one it replaces.
    if (hadPrevious_)
        file_.setPermissions(
            QFile::permissions(target_) &
            ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser));
    file_.close();
    if (file_.error() != QFileDevice::NoError) fail(file_.errorString());
    std::error_code ec;
    std::filesystem::rename(nativePath(file_.fileName()), nativePath(target_), ec);
    if (ec) fail(QString::fromLocal8Bit(ec.message()));
    committed_ = true;
}
