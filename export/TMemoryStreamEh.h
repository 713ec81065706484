#pragma once
// Growable in-memory stream. The capacity grows in whole steps of 128 KiB so a long export does not
// reallocate on every row; a failed growth raises "Out of memory while expanding memory stream".
#include "TStream.h"

#include <string_view>

class TMemoryStreamEh : public TStream {
  public:
    static constexpr std::size_t CapacityStep = 128 * 1024;

    TMemoryStreamEh() = default;
    ~TMemoryStreamEh() override;

    std::size_t write(const void* data, std::size_t count) override;
    using TStream::write;
    std::int64_t size() const override { return static_cast<std::int64_t>(size_); }

    const char* data() const { return data_; }
    std::string_view bytes() const { return {data_, size_}; }
    std::size_t capacity() const { return capacity_; }
    // Empties the stream and gives its memory back.
    void clear();
    // Makes room for at least `bytes` in total (rounded up to the step).
    void setCapacity(std::size_t bytes);

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
