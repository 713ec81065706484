/*
 * Speeds up repeated lookups of records by equal column values with an open-addressing hash table
 * of record ids. worthBuilding approves a build only when the same column list is asked for twice
 * in a row and builtFor reports no table for it; build hashes each given id, and find hashes the
 * sought values the same way and confirms each candidate with matches. hashable limits this path
 * to nulls, texts sought in text columns and integers sought in integer columns, the cases where
 * both hashes read the same bytes. invalidate drops the table and the remembered columns.
 */
#include "LocateHash.h"

#include <limits>

namespace {
// Marks a free slot, so no stored id may equal the largest 32-bit value.
constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kFnvBasis = 14695981039346656037ull;

// 64-bit FNV-1a: each byte is XORed in and then multiplied by the FNV prime.
std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

bool isText(const MemTable& table, int col) {
    const TFieldType t = table.columns()[static_cast<std::size_t>(col)].type;
    return t == TFieldType::ftString || t == TFieldType::ftFixedChar || t == TFieldType::ftBlob;
}

bool isInt(const MemTable& table, int col) {
    const TFieldType t = table.columns()[static_cast<std::size_t>(col)].type;
    return t == TFieldType::ftInteger || t == TFieldType::ftSmallint;
}
} // namespace

bool LocateHash::matches(const MemTable& table, std::uint32_t id, const std::vector<int>& cols,
                         const std::vector<TValue>& values) {
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const int col = cols[i];
        const TValue& v = values[i];
        // A null field matches only a null value, and a null value only a null field.
        if (table.isNull(id, col)) {
            if (!v.isNull()) return false;
            continue;
        }
        if (v.isNull()) return false;
        bool same;
        if (v.isString() && isText(table, col))
            same = table.text(id, col) == v.asString();
        else if (v.isInteger() && isInt(table, col))
            same = table.number(id, col) == v.asInteger();
        else {
            // Mixed kinds compare as decimals, then as the same variant alternative, and last by
            // their text forms, so the integer 5 matches a stored decimal 5.
            const TValue stored = table.value(id, col);
            if (stored.isDecimal() && v.isDecimal())
                same = stored.asDecimal() == v.asDecimal();
            else if (stored.storage().index() == v.storage().index())
                same = stored == v;
            else
                same = stored.toText() == v.toText();
        }
        if (!same) return false;
    }
    return true;
}

bool LocateHash::hashable(const MemTable& table, const std::vector<int>& cols,
                          const std::vector<TValue>& values) {
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const TValue& v = values[i];
        if (!(v.isNull() || (v.isString() && isText(table, cols[i])) ||
              (v.isInteger() && isInt(table, cols[i]))))
            return false;
    }
    return true;
}

bool LocateHash::worthBuilding(const std::vector<int>& cols) {
    // Remembers the request even when it answers no, so the first request for a column list never
    // builds.
    const bool again = lastCols_ == cols;
    lastCols_ = cols;
    return again && !builtFor(cols);
}

// Both hashes feed the same bytes: a null flag per column, then the text bytes or the integer
// as 64 bits.
std::uint32_t LocateHash::recordHash(const MemTable& table, std::uint32_t id) const {
    std::uint64_t h = kFnvBasis;
    for (std::size_t i = 0; i < cols_.size(); ++i) {
        const int col = cols_[i];
        const unsigned char flag = table.isNull(id, col) ? 0 : 1;
        h = fnv(h, &flag, 1);
        if (!flag) continue;
        if (textCols_[i]) {
            const std::string_view t = table.text(id, col);
            h = fnv(h, t.data(), t.size());
        } else {
            const std::int64_t n = table.number(id, col);
            h = fnv(h, &n, sizeof n);
        }
    }
    // Folds 64 bits to 32 and masks them; find compares these values before calling matches.
    return static_cast<std::uint32_t>(h ^ (h >> 32)) & hashMask_;
}

std::uint32_t LocateHash::valuesHash(const std::vector<TValue>& values) const {
    std::uint64_t h = kFnvBasis;
    for (const TValue& v : values) {
        const unsigned char flag = v.isNull() ? 0 : 1;
        h = fnv(h, &flag, 1);
        if (!flag) continue;
        if (v.isString()) {
            h = fnv(h, v.asString().data(), v.asString().size());
        } else {
            const std::int64_t n = v.asInteger();
            h = fnv(h, &n, sizeof n);
        }
    }
    return static_cast<std::uint32_t>(h ^ (h >> 32)) & hashMask_;
}

void LocateHash::build(const MemTable& table, const std::vector<int>& cols,
                       const std::vector<std::uint32_t>& ids) {
    cols_ = cols;
    textCols_.clear();
    for (int col : cols)
        textCols_.push_back(isText(table, col));
    // The next power of two at least twice the ids, with a minimum of 16: 1,000 ids give 2,048
    // slots, so at most half are used and every probe reaches a free slot.
    std::size_t size = 16;
    while (size < ids.size() * 2)
        size <<= 1;
    slots_.assign(size, kEmpty);
    hashes_.assign(size, 0);
    mask_ = size - 1;
    for (std::uint32_t id : ids) {
        const std::uint32_t h = recordHash(table, id);
        std::size_t s = h & mask_;
        // Linear probing: the next slot, wrapping at the end.
        while (slots_[s] != kEmpty)
            s = (s + 1) & mask_;
        slots_[s] = id;
        hashes_[s] = h;
    }
    valid_ = true;
}

std::vector<std::uint32_t> LocateHash::find(const MemTable& table,
                                            const std::vector<TValue>& values) const {
    std::vector<std::uint32_t> found;
    const std::uint32_t h = valuesHash(values);
    // Stops at the first free slot; every matching id in the run is returned, so duplicate keys
    // give several ids.
    for (std::size_t s = h & mask_; slots_[s] != kEmpty; s = (s + 1) & mask_)
        if (hashes_[s] == h && matches(table, slots_[s], cols_, values)) found.push_back(slots_[s]);
    return found;
}

void LocateHash::invalidate() {
    valid_ = false;
    cols_.clear();
    // Clearing lastCols_ means a rebuild again needs two requests in a row.
    lastCols_.clear();
    slots_ = {};
    hashes_ = {};
    mask_ = 0;
}
