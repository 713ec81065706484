#pragma once
// Output file of a save. Where the folder allows it, the bytes go to a temporary file beside the
// target, which replaces the target only when `commit` succeeds: an export that fails half-way
// (disk full, a row the format cannot hold) leaves the previous file as it was instead of a
// truncated one that looks complete. Where no file can be made beside it (a shared folder of
// another user in which only the file itself is writable), and for a target that is no regular
// file (a device, a pipe), the file is written in place, truncated when the first bytes go out.
// Writes are gathered in a buffer so the per-cell pieces of the writers cost no system call each.
#include "TStream.h"

#include <QFile>
#include <QString>
#include <vector>

class TExportFileStream : public TStream {
  public:
    // Fails with "Cannot create file "%s". %s" (full path, the platform's text) when the file
    // can be neither made beside the target nor opened in place.
    explicit TExportFileStream(const QString& fileName);
    ~TExportFileStream() override; // without a commit the temporary file is removed

    std::size_t write(const void* data, std::size_t count) override;
    using TStream::write;
    std::int64_t size() const override { return written_; }

    // Flushes and, when writing beside it, puts the file in place of the target.
    void commit();
    const QString& fullPath() const { return fullPath_; }
    // Whether the target itself is being written (no temporary file).
    bool inPlace() const { return inPlace_; }

    // The temporary file of a target: hidden beside it and named after it, so that a save
    // killed half-way leaves one that the next save of the same target reuses and removes.
    static QString temporaryPathFor(const QString& target);

  private:
    void truncateOnce();
    void put(const char* data, std::size_t count);
    void flush();
    [[noreturn]] void fail(const QString& why);

    QFile file_;
    QString target_;   // the file to replace (links resolved)
    QString fullPath_; // as the user named it, for messages
    bool inPlace_ = false;
    bool hadPrevious_ = false;
    bool truncated_ = false;
    bool committed_ = false;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    std::int64_t written_ = 0;
};
