/*
 * Converts between Windows-1252 bytes and QString in both directions, building a fresh Qt decoder
 * or encoder on each call so no conversion state carries over from one text to the next.
 */
#include "platform/Cp1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Cp1252 {

QString toQString(std::string_view bytes) {
    QStringDecoder decoder("windows-1252");
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString toQString(const QByteArray& bytes) {
    return toQString(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

std::string fromQString(const QString& text) {
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Default);
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace Cp1252
