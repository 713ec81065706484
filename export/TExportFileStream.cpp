#include "TExportFileStream.h"

#include "EExportError.h"
#include "ExportMessages.h"
#include "Windows1252.h"

#include "DatabaseError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

namespace {
constexpr std::size_t BufferSize = 256 * 1024;
}

TExportFileStream::TExportFileStream(const QString& fileName)
    : file_(std::make_unique<QSaveFile>(fileName)),
      fullPath_(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())) {
    if (fileName.isEmpty() || QFileInfo(fileName).isDir() || !file_->open(QIODevice::WriteOnly)) {
        QString why = file_->errorString();
        if (fileName.isEmpty() || QFileInfo(fileName).isDir() || why.isEmpty())
            why = QStringLiteral("Is a directory");
        throw EExportError(formatMessage(ExportMessages::CannotCreateFile,
                                         Windows1252::fromQString(fullPath_),
                                         Windows1252::fromQString(why)));
    }
    buffer_.resize(BufferSize);
}

TExportFileStream::~TExportFileStream() = default;

void TExportFileStream::fail(const QString& why) {
    file_->cancelWriting();
    throw EExportError(formatMessage(ExportMessages::WriteFailed,
                                     Windows1252::fromQString(fullPath_),
                                     Windows1252::fromQString(why)));
}

void TExportFileStream::flush() {
    if (used_ == 0) return;
    const qint64 n = file_->write(buffer_.data(), static_cast<qint64>(used_));
    if (n != static_cast<qint64>(used_)) fail(file_->errorString());
    used_ = 0;
}

std::size_t TExportFileStream::write(const void* data, std::size_t count) {
    if (count == 0) return 0;
    if (count > BufferSize - used_) flush();
    if (count >= BufferSize) {
        const qint64 n = file_->write(static_cast<const char*>(data), static_cast<qint64>(count));
        if (n != static_cast<qint64>(count)) fail(file_->errorString());
    } else {
        std::memcpy(buffer_.data() + used_, data, count);
        used_ += count;
    }
    written_ += static_cast<std::int64_t>(count);
    return count;
}

void TExportFileStream::commit() {
    flush();
    if (!file_->commit()) fail(file_->errorString());
}
