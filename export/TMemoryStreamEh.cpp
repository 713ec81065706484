/*
 * Keeps the written bytes in one block from realloc and grows it through setCapacity in multiples
 * of CapacityStep. size_ counts the bytes held and capacity_ the bytes allocated. clear frees the
 * block, so the next write allocates afresh.
 */
#include "TMemoryStreamEh.h"

#include "EExportError.h"
#include "ExportMessages.h"

#include <cstdlib>
#include <cstring>
#include <limits>

TMemoryStreamEh::~TMemoryStreamEh() {
    std::free(data_);
}

void TMemoryStreamEh::setCapacity(std::size_t bytes) {
    if (bytes <= capacity_) return;
    // Refuses sizes within one step of the largest size_t, where the rounding below would wrap.
    if (bytes > std::numeric_limits<std::size_t>::max() - CapacityStep)
        throw EExportError(ExportMessages::OutOfMemoryExpanding);
    const std::size_t rounded = (bytes + CapacityStep - 1) / CapacityStep * CapacityStep;
    void* grown = std::realloc(data_, rounded);
    if (!grown) throw EExportError(ExportMessages::OutOfMemoryExpanding);
    data_ = static_cast<char*>(grown);
    capacity_ = rounded;
}

std::size_t TMemoryStreamEh::write(const void* data, std::size_t count) {
    if (count == 0) return 0;
    if (count > std::numeric_limits<std::size_t>::max() - size_)
        throw EExportError(ExportMessages::OutOfMemoryExpanding);
    const std::size_t needed = size_ + count;
    if (needed > capacity_) {
        // Grow by at least a quarter of what we hold, so a long body is copied only
        // logarithmically many times.
        std::size_t target = needed;
        // Example: with a capacity of 1 MiB and 10 bytes needed beyond it, the target becomes 1
        // MiB + 256 KiB, which is already a whole number of steps.
        if (capacity_ / 4 > needed - capacity_) target = capacity_ + capacity_ / 4;
        setCapacity(target);
    }
    std::memcpy(data_ + size_, data, count);
    size_ = needed;
    return count;
}

void TMemoryStreamEh::clear() {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
}
