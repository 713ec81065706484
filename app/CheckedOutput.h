#pragma once
// Lines written to a C stream (standard output) with every write and the final flush checked:
// a listing cut short by a full disk must not end as a success. After the first failure
// nothing more is written and the system's reason is kept.
#include <QString>
#include <cstdio>

class CheckedOutput {
  public:
    explicit CheckedOutput(std::FILE* stream) : stream_(stream) {}

    // The text in the local 8-bit encoding and a line end; false once any write has failed.
    bool line(const QString& text);
    bool write(const QByteArray& bytes);
    // Flushes what the stream still buffers; false when that or any earlier write failed.
    bool finish();

    bool failed() const { return error_ != 0; }
    // The system's text for the first failure ("No space left on device").
    QString reason() const;

  private:
    bool check(bool ok);

    std::FILE* stream_;
    int error_ = 0;
};
