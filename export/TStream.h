#pragma once
// Byte sink of the writers. `write` is the plain write: it hands back how many bytes were taken and
// the writers that use it do not look. `writeBuffer` is the checked write: anything short of the
// whole count fails with "Stream write error".
#include <cstddef>
#include <cstdint>
#include <string_view>

class TStream {
  public:
    virtual ~TStream() = default;
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    virtual std::size_t write(const void* data, std::size_t count) = 0;
    virtual std::int64_t size() const = 0;

    std::size_t write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    void writeBuffer(const void* data, std::size_t count);

    // Fixed-size little-endian pieces of the binary formats.
    void writeWord(std::uint16_t v);        // plain
    void writeInt32Checked(std::int32_t v); // checked
    void writeDoubleChecked(double v);      // checked
};
