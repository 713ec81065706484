/*
 * Turns fixed-size values into little-endian bytes whatever the host's byte order, and passes them
 * to the derived class's write either directly or through writeBuffer.
 */
#include "TStream.h"

#include "EExportError.h"
#include "ExportMessages.h"

#include <bit>
#include <cstring>

void TStream::writeBuffer(const void* data, std::size_t count) {
    if (count != 0 && write(data, count) != count)
        throw EExportError(ExportMessages::StreamWriteError);
}

void TStream::writeWord(std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF),
                                static_cast<unsigned char>(v >> 8)};
    // 0x1234 goes out as byte 34 and then byte 12; the count that write returns is not looked at.
    write(b, 2);
}

void TStream::writeInt32Checked(std::int32_t v) {
    // Negative values keep their two's-complement bits, so -1 gives FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16),
                                static_cast<unsigned char>(u >> 24)};
    writeBuffer(b, 4);
}

void TStream::writeDoubleChecked(double v) {
    auto u = std::bit_cast<std::uint64_t>(v);
    unsigned char b[8];
    for (auto& byte : b) {
        byte = static_cast<unsigned char>(u & 0xFF);
        u >>= 8;
    }
    writeBuffer(b, 8);
}
