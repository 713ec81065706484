#pragma once
// What locate compares, and the hash that spares repeated locates a scan.
//
// matches() is the comparison of a record with the values sought: null only equals null; text
// against a text column and integers against an integer column compare as stored; decimals
// compare by value whatever their scale; other pairs of the same kind compare as values, and
// different kinds by their text ("12" finds 12).
//
// A LocateHash maps the records' values in some columns to their ids (open addressing, linear
// probing). Only the pairs that compare byte for byte can be hashed (hashable()); for the rest,
// and for the first locate on a list of columns, the record set scans. A candidate from the hash
// is always checked with matches(): equal hashes are not equal values.
#include "MemTable.h"

#include <cstdint>
#include <vector>

class LocateHash {
  public:
    // `hashMask` keeps only some bits of each hash; tests pass 0 to make every record collide.
    explicit LocateHash(std::uint32_t hashMask = 0xFFFFFFFFu) : hashMask_(hashMask) {}

    static bool matches(const MemTable& table, std::uint32_t id, const std::vector<int>& cols,
                        const std::vector<TValue>& values);
    static bool hashable(const MemTable& table, const std::vector<int>& cols,
                         const std::vector<TValue>& values);

    // Records a locate on `cols`: true when the previous one was on the same columns and no
    // hash of them is built yet, the moment to build it.
    bool worthBuilding(const std::vector<int>& cols);
    void build(const MemTable& table, const std::vector<int>& cols,
               const std::vector<std::uint32_t>& ids);
    bool builtFor(const std::vector<int>& cols) const { return valid_ && cols_ == cols; }
    // Ids of the records whose values match, in no particular order (needs builtFor()).
    std::vector<std::uint32_t> find(const MemTable& table, const std::vector<TValue>& values) const;

    // Any change of a record makes the hash stale: it is dropped and memory given back.
    void invalidate();

  private:
    std::uint32_t recordHash(const MemTable& table, std::uint32_t id) const;
    std::uint32_t valuesHash(const std::vector<TValue>& values) const;

    std::uint32_t hashMask_;
    std::vector<int> cols_;
    std::vector<char> textCols_; // per column of cols_: hashed as text, else as a number
    std::vector<int> lastCols_;
    bool valid_ = false;
    std::vector<std::uint32_t> slots_; // record id, kEmpty when free
    std::vector<std::uint32_t> hashes_;
    std::size_t mask_ = 0;
};
