#pragma once
// Output file of a save. The bytes go to a temporary file beside the target, which replaces the
// target only when `commit` succeeds: an export that fails half-way (disk full, a row the format
// cannot hold) leaves the previous file as it was instead of a truncated one that looks complete.
// Writes are gathered in a buffer so the per-cell pieces of the writers cost no system call each.
#include "TStream.h"

#include <QString>
#include <memory>
#include <vector>

class QSaveFile;

class TExportFileStream : public TStream {
  public:
    // Fails with "Cannot create file "%s". %s" (full path, the platform's text) when the file
    // cannot be made in that folder.
    explicit TExportFileStream(const QString& fileName);
    ~TExportFileStream() override; // without a commit the temporary file is removed

    std::size_t write(const void* data, std::size_t count) override;
    using TStream::write;
    std::int64_t size() const override { return written_; }

    // Flushes and puts the file in place of the target.
    void commit();
    const QString& fullPath() const { return fullPath_; }

  private:
    void flush();
    [[noreturn]] void fail(const QString& why);

    std::unique_ptr<QSaveFile> file_;
    QString fullPath_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    std::int64_t written_ = 0;
};
