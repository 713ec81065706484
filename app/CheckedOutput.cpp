/*
 * Keeps the first errno from a failed fwrite or flush and refuses every later write. errno is
 * cleared before each call so that a stale value is not kept, and EIO stands in when the library
 * set none.
 */
#include "CheckedOutput.h"

#include <cerrno>
#include <system_error>

bool CheckedOutput::check(bool ok) {
    if (!ok && error_ == 0) error_ = errno != 0 ? errno : EIO;
    return ok;
}

bool CheckedOutput::write(const QByteArray& bytes) {
    if (failed()) return false;
    errno = 0;
    const auto size = static_cast<std::size_t>(bytes.size());
    return check(std::fwrite(bytes.constData(), 1, size, stream_) == size);
}

bool CheckedOutput::line(const QString& text) {
    return write(text.toLocal8Bit() + '\n');
}

bool CheckedOutput::finish() {
    if (failed()) return false;
    errno = 0;
    return check(std::fflush(stream_) == 0 && !std::ferror(stream_));
}

QString CheckedOutput::reason() const {
    return QString::fromLocal8Bit(std::generic_category().message(error_));
}
