/*
 * Stores and reads the record images described in MemTable.h. RowBuilder collects one value per
 * column. finish() lays them out as a null bitmap plus one slot per column in column order, and
 * store() copies the image into the arena, whose address becomes the record's entry in rows_.
 * Reads find a column through fixedOffset_ when every earlier column is fixed width, or else walk
 * the variable slots from the last known offset. Large blobs live in blobs_ and are named by index
 * from the slot; releaseBlobs drops the table's hold on them when a record is replaced or removed,
 * while the index stays taken.
 */
#include "MemTable.h"

#include "Params.h"

#include <cstring>

namespace {
// Layout of a column's slot: Text16 and Text32 are bytes after a 2- or 4-byte length, and Fixed4
// and Fixed8 are plain 4- and 8-byte slots.
enum class Kind { Text16, Text32, Fixed4, Fixed8 };

Kind kindOf(const MemColumn& c) {
    switch (c.type) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
        // Strings with a declared size of 1 to 65535 get the 2-byte length; size 0 or anything
        // larger falls back to the 4-byte length, the same layout as blobs.
        return c.size > 0 && c.size <= 65535 ? Kind::Text16 : Kind::Text32;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftDate:
        return Kind::Fixed4;
    case TFieldType::ftBCD:
        return Kind::Fixed8;
    case TFieldType::ftBlob:
    case TFieldType::ftUnknown:
        return Kind::Text32;
    }
    return Kind::Text32;
}

// 10 to the n, for rescaling decimals; n of 0 or less gives 1, and pow10(3) is 1000.
std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

constexpr std::size_t kChunk = 1u << 20;
// A blob from this size on stays in its own buffer; its slot holds kShared and the buffer's
// index in blobs_.
constexpr std::size_t kShareFrom = 64u << 10;
constexpr std::uint32_t kShared = 0xFFFFFFFFu;
} // namespace

MemTable::MemTable(std::vector<MemColumn> columns) : cols_(std::move(columns)) {
    // One null bit per column, rounded up to whole bytes: 9 columns take 2 bytes.
    nullBytes_ = (cols_.size() + 7) / 8;
    int offset = static_cast<int>(nullBytes_);
    // Offsets stay known up to and including the first text or blob column, and every column after
    // it gets -1. For Integer, BCD, String, Integer with 1 null byte the offsets are 1, 5, 13 and
    // -1.
    for (const auto& c : cols_) {
        fixedOffset_.push_back(offset);
        if (offset < 0) continue;
        switch (kindOf(c)) {
        case Kind::Fixed4:
            offset += 4;
            break;
        case Kind::Fixed8:
            offset += 8;
            break;
        default:
            offset = -1;
            break;
        }
    }
}

int MemTable::columnIndex(const std::string& name) const {
    for (std::size_t i = 0; i < cols_.size(); ++i)
        if (sameTextIgnoringCase(cols_[i].name, name)) return static_cast<int>(i);
    return -1;
}

// Copies an image into the arena and returns its address, which stays valid until clear() because
// chunks never move or grow.
const unsigned char* MemTable::store(const std::string& image) {
    const std::size_t n = image.size();
    // A new chunk is opened when none exists or the current one lacks room for n bytes; what is
    // left of the old chunk stays unused.
    if (chunks_.empty() || chunkUsed_ + n > chunkSize_) {
        // An image over a quarter of a chunk (256 KiB) gets a chunk of exactly its size; anything
        // smaller opens a standard 1 MiB chunk.
        const std::size_t size = n > kChunk / 4 ? n : kChunk;
        chunks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(size));
        chunkBytes_ += size;
        if (size == n) {
            // A large image (a picture) gets a chunk of its own; keep filling the previous one.
            std::memcpy(chunks_.back().get(), image.data(), n);
            const unsigned char* p = chunks_.back().get();
            // Swapping puts the previous chunk back at the end, so chunkUsed_ and chunkSize_ still
            // describe it and small images keep filling it; with no previous chunk the big one is
            // marked full, so the next image opens a fresh chunk.
            if (chunks_.size() >= 2)
                std::swap(chunks_[chunks_.size() - 1], chunks_[chunks_.size() - 2]);
            else
                chunkUsed_ = chunkSize_ = n;
            return p;
        }
        chunkUsed_ = 0;
        chunkSize_ = size;
    }
    unsigned char* p = chunks_.back().get() + chunkUsed_;
    std::memcpy(p, image.data(), n);
    chunkUsed_ += n;
    return p;
}

const unsigned char* MemTable::slot(std::uint32_t id, int col) const {
    return slotIn(rows_[id], col);
}

// Column 0 always has a known offset (just after the null bitmap), so the backward walk stops.
// Each variable slot is skipped by its length prefix; a shared blob slot is the marker plus a
// 4-byte index, 8 bytes in all.
const unsigned char* MemTable::slotIn(const unsigned char* row, int col) const {
    const int fixed = fixedOffset_[static_cast<std::size_t>(col)];
    if (fixed >= 0) return row + fixed;
    // Walk from the last column with a known offset.
    int c = col;
    while (fixedOffset_[static_cast<std::size_t>(c)] < 0)
        --c;
    const unsigned char* p = row + fixedOffset_[static_cast<std::size_t>(c)];
    for (; c < col; ++c) {
        switch (kindOf(cols_[static_cast<std::size_t>(c)])) {
        case Kind::Fixed4:
            p += 4;
            break;
        case Kind::Fixed8:
            p += 8;
            break;
        case Kind::Text16: {
            std::uint16_t n;
            std::memcpy(&n, p, 2);
            p += 2 + n;
            break;
        }
        case Kind::Text32: {
            std::uint32_t n;
            std::memcpy(&n, p, 4);
            p += 4 + (n == kShared ? 4 : n);
            break;
        }
        }
    }
    return p;
}

// Reads a 4-byte length, so it applies to Text32 slots; gives the table's buffer when the slot
// holds the kShared marker and null when the bytes are inline.
const std::string* MemTable::sharedBlob(const unsigned char* p) const {
    std::uint32_t n;
    std::memcpy(&n, p, 4);
    if (n != kShared) return nullptr;
    std::uint32_t index;
    std::memcpy(&index, p + 4, 4);
    return blobs_[index].get();
}

// The buffers a record's image keeps go when nothing else holds them.
void MemTable::releaseBlobs(const unsigned char* row) {
    if (blobs_.empty()) return;
    for (std::size_t c = 0; c < cols_.size(); ++c) {
        // Only non-null Text32 columns can hold a shared buffer; the null bit is tested directly
        // in the image.
        if (kindOf(cols_[c]) != Kind::Text32 || ((row[c >> 3] >> (c & 7)) & 1)) continue;
        const unsigned char* p = slotIn(row, static_cast<int>(c));
        std::uint32_t n;
        std::memcpy(&n, p, 4);
        if (n != kShared) continue;
        std::uint32_t index;
        std::memcpy(&index, p + 4, 4);
        // Only the table's pointer is reset; the entry stays in blobs_, so the indexes written in
        // other images keep naming their own entries.
        blobs_[index].reset();
    }
}

bool MemTable::isNull(std::uint32_t id, int col) const {
    const unsigned char* row = rows_[id];
    // Bit col&7 of byte col>>3: column 10 is bit 2 of byte 1.
    return (row[col >> 3] >> (col & 7)) & 1;
}

std::string_view MemTable::text(std::uint32_t id, int col) const {
    // Reads without a null check; a null text slot has length 0 and yields an empty view. The view
    // points into the arena or into a shared buffer, not into a copy.
    const unsigned char* p = slot(id, col);
    if (kindOf(cols_[static_cast<std::size_t>(col)]) == Kind::Text16) {
        std::uint16_t n;
        std::memcpy(&n, p, 2);
        return {reinterpret_cast<const char*>(p + 2), n};
    }
    if (const std::string* shared = sharedBlob(p)) return *shared;
    std::uint32_t n;
    std::memcpy(&n, p, 4);
    return {reinterpret_cast<const char*>(p + 4), n};
}

std::int64_t MemTable::number(std::uint32_t id, int col) const {
    // Decimal columns give their raw units in the column's scale; 4-byte slots are sign-extended
    // from int32.
    const unsigned char* p = slot(id, col);
    if (kindOf(cols_[static_cast<std::size_t>(col)]) == Kind::Fixed8) {
        std::int64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

TValue MemTable::value(std::uint32_t id, int col) const {
    if (isNull(id, col)) return {};
    const MemColumn& c = cols_[static_cast<std::size_t>(col)];
    switch (c.type) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
        return TValue(std::string(text(id, col)));
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
        return TValue(static_cast<std::int32_t>(number(id, col)));
    case TFieldType::ftDate:
        return TValue(TDate{static_cast<std::int32_t>(number(id, col))});
    case TFieldType::ftBCD:
        // Pairs the stored units with the column's scale: units 1234 at scale 2 read as 12.34.
        return TValue(TDecimal{number(id, col), c.scale});
    case TFieldType::ftBlob:
    case TFieldType::ftUnknown: {
        const unsigned char* p = slot(id, col);
        std::uint32_t n;
        std::memcpy(&n, p, 4);
        if (n != kShared)
            return TValue(TBlob{std::string(reinterpret_cast<const char*>(p + 4), n)});
        std::uint32_t index;
        std::memcpy(&index, p + 4, 4);
        // Shared blobs are built from the table's own shared buffer.
        return TValue(TBlob(blobs_[index]));
    }
    }
    return {};
}

std::vector<TValue> MemTable::values(std::uint32_t id) const {
    std::vector<TValue> v;
    v.reserve(cols_.size());
    for (int c = 0; c < columnCount(); ++c)
        v.push_back(value(id, c));
    return v;
}

// ---- RowBuilder

MemTable::RowBuilder::RowBuilder(MemTable& t)
    : t_(t), text_(t.cols_.size()), num_(t.cols_.size()), isNull_(t.cols_.size(), 1),
      shared_(t.cols_.size()) {}

void MemTable::RowBuilder::reset() {
    // Marks every column null again and drops held buffers, so a reused builder never carries
    // values into the next record.
    std::fill(isNull_.begin(), isNull_.end(), 1);
    for (auto& blob : shared_)
        blob.reset();
}

void MemTable::RowBuilder::setNull(int col) {
    isNull_[static_cast<std::size_t>(col)] = 1;
    shared_[static_cast<std::size_t>(col)].reset();
}

void MemTable::RowBuilder::setText(int col, std::string_view s) {
    const auto c = static_cast<std::size_t>(col);
    // text_ keeps only a view: the caller's bytes must stay alive until append() or replace()
    // copies them. Text16 columns cut text to 65535 bytes so the length fits its 2-byte prefix.
    if (kindOf(t_.cols_[c]) == Kind::Text16 && s.size() > 65535) s = s.substr(0, 65535);
    text_[c] = s;
    isNull_[c] = 0;
    shared_[c].reset();
}

void MemTable::RowBuilder::setBlob(int col, const TBlob& blob) {
    const auto c = static_cast<std::size_t>(col);
    setText(col, blob.bytes());
    // Blobs of 64 KiB or more in a Text32 column also keep their buffer; finish() then writes the
    // marker and an index, not the bytes.
    if (kindOf(t_.cols_[c]) == Kind::Text32 && blob.bytes().size() >= kShareFrom)
        shared_[c] = blob.shared();
}

void MemTable::RowBuilder::setInteger(int col, std::int32_t v) {
    num_[static_cast<std::size_t>(col)] = v;
    isNull_[static_cast<std::size_t>(col)] = 0;
}

void MemTable::RowBuilder::setDecimalUnits(int col, std::int64_t units) {
    num_[static_cast<std::size_t>(col)] = units;
    isNull_[static_cast<std::size_t>(col)] = 0;
}

void MemTable::RowBuilder::setDate(int col, TDate d) {
    num_[static_cast<std::size_t>(col)] = d.days;
    isNull_[static_cast<std::size_t>(col)] = 0;
}

void MemTable::RowBuilder::setValue(int col, const TValue& v) {
    const MemColumn& c = t_.cols_[static_cast<std::size_t>(col)];
    if (v.isNull()) return setNull(col);
    if (v.isString()) return setText(col, v.asString());
    if (v.isBlob()) return setBlob(col, v.asBlob());
    if (v.isInteger()) {
        if (c.type == TFieldType::ftBCD)
            return setDecimalUnits(col, std::int64_t{v.asInteger()} * pow10(c.scale));
        return setInteger(col, v.asInteger());
    }
    if (v.isDate()) return setDate(col, v.asDate());
    if (v.isDecimal()) {
        const TDecimal& d = v.asDecimal();
        std::int64_t units = d.units;
        // Rescales to the column's scale: units 12345 at scale 3 into scale 2 become 1234, the
        // division dropping the last digit; 5 at scale 0 into scale 2 becomes 500.
        if (d.scale < c.scale)
            units *= pow10(c.scale - d.scale);
        else if (d.scale > c.scale)
            units /= pow10(d.scale - c.scale);
        if (c.type == TFieldType::ftBCD) return setDecimalUnits(col, units);
        return setInteger(col, static_cast<std::int32_t>(units));
    }
}

void MemTable::RowBuilder::finish() {
    // Writes the null bitmap and then every column's slot in column order. Null columns still get
    // a slot (a zero number or a zero length), so the offsets computed in the constructor hold for
    // every record.
    buf_.assign(t_.nullBytes_, '\0');
    for (std::size_t c = 0; c < t_.cols_.size(); ++c) {
        const bool null = isNull_[c] != 0;
        if (null) buf_[c >> 3] = static_cast<char>(buf_[c >> 3] | (1 << (c & 7)));
        switch (kindOf(t_.cols_[c])) {
        case Kind::Fixed4: {
            const auto v = null ? 0 : static_cast<std::int32_t>(num_[c]);
            buf_.append(reinterpret_cast<const char*>(&v), 4);
            break;
        }
        case Kind::Fixed8: {
            const std::int64_t v = null ? 0 : num_[c];
            buf_.append(reinterpret_cast<const char*>(&v), 8);
            break;
        }
        case Kind::Text16: {
            const auto n = static_cast<std::uint16_t>(null ? 0 : text_[c].size());
            buf_.append(reinterpret_cast<const char*>(&n), 2);
            if (n) buf_.append(text_[c].data(), n);
            break;
        }
        case Kind::Text32: {
            if (!null && shared_[c]) {
                // Each stored record takes a new blobs_ entry, even for a buffer another record
                // already holds; its index is written after the marker.
                const auto index = static_cast<std::uint32_t>(t_.blobs_.size());
                t_.blobs_.push_back(shared_[c]);
                buf_.append(reinterpret_cast<const char*>(&kShared), 4);
                buf_.append(reinterpret_cast<const char*>(&index), 4);
                break;
            }
            const auto n = static_cast<std::uint32_t>(null ? 0 : text_[c].size());
            buf_.append(reinterpret_cast<const char*>(&n), 4);
            if (n) buf_.append(text_[c].data(), n);
            break;
        }
        }
    }
}

std::uint32_t MemTable::RowBuilder::append() {
    // The new id is the record's place in rows_, so ids grow by one per append and are never
    // reused.
    finish();
    t_.rows_.push_back(t_.store(buf_));
    ++t_.live_;
    reset();
    return static_cast<std::uint32_t>(t_.rows_.size() - 1);
}

void MemTable::RowBuilder::replace(std::uint32_t id) {
    finish();
    // A removed id reads as null in rows_; replacing it brings the record back and counts it
    // again. Otherwise the old image's shared buffers are released first, while its bytes stay in
    // the arena.
    if (!t_.rows_[id])
        ++t_.live_;
    else
        t_.releaseBlobs(t_.rows_[id]);
    t_.rows_[id] = t_.store(buf_);
    reset();
}

std::uint32_t MemTable::appendValues(const std::vector<TValue>& values) {
    RowBuilder b(*this);
    // Values past the column count are ignored and missing trailing columns stay null, since the
    // builder starts with every column null.
    for (std::size_t c = 0; c < values.size() && c < cols_.size(); ++c)
        b.setValue(static_cast<int>(c), values[c]);
    return b.append();
}

void MemTable::replaceValues(std::uint32_t id, const std::vector<TValue>& values) {
    RowBuilder b(*this);
    for (std::size_t c = 0; c < values.size() && c < cols_.size(); ++c)
        b.setValue(static_cast<int>(c), values[c]);
    b.replace(id);
}

void MemTable::remove(std::uint32_t id) {
    // Removing twice does nothing; the id stays taken and reads as not alive.
    if (rows_[id]) {
        releaseBlobs(rows_[id]);
        rows_[id] = nullptr;
        --live_;
    }
}

void MemTable::clear() {
    // Frees the arena, the id table's memory and every shared buffer; ids start again from 0.
    rows_.clear();
    rows_.shrink_to_fit();
    chunks_.clear();
    chunkUsed_ = chunkSize_ = chunkBytes_ = 0;
    live_ = 0;
    blobs_.clear();
}

std::size_t MemTable::bytesReserved() const {
    // Counts allocated chunk bytes and the id table's capacity; shared blob buffers are not
    // included.
    return chunkBytes_ + rows_.capacity() * sizeof(const unsigned char*);
}
