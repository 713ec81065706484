#pragma once
// The orders in which a record set shows its records: the order held (as fetched and inserted)
// and, while a local index is active, the index order. Records are named by their MemTable ids;
// both orders keep an id -> position table so that finding a record's position costs O(1).
//
// The index order sorts by byte-comparable keys (SortKey); records whose keys tie keep the order
// held. A record inserted or changed while an index is active is put at its place with place().
#include "SortKey.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class MemTable;

class RecordOrder {
  public:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    // The live records of `table` in id order; no index.
    void reset(const MemTable& table);
    void clear();

    // Sorts the records held by the key of `parts` and shows them in that order.
    void buildIndex(const MemTable& table, std::vector<SortKey::Part> parts);
    void dropIndex();
    bool indexed() const { return indexed_; }

    // The order shown: the index order when indexed, else the order held.
    const std::vector<std::uint32_t>& order() const { return indexed_ ? index_ : held_; }
    const std::vector<std::uint32_t>& held() const { return held_; }
    int count() const { return static_cast<int>(order().size()); }
    std::uint32_t at(int position) const { return order()[static_cast<std::size_t>(position)]; }
    std::uint32_t positionOf(std::uint32_t id) const; // in the order shown; kNone when absent
    std::uint32_t heldPositionOf(std::uint32_t id) const;

    // Adds a record at `heldAt` in the order held and, when indexed, at `shownAt` in the index
    // order (where the new record's line shows until it is posted and placed).
    void insert(std::uint32_t id, std::size_t heldAt, std::size_t shownAt);
    void erase(std::uint32_t id);
    // Moves a record whose key changed to its place in the index order; returns the position.
    std::size_t place(std::uint32_t id);

  private:
    std::vector<std::uint32_t> held_;
    std::vector<std::uint32_t> heldPos_; // id -> position in held_
    bool indexed_ = false;
    std::vector<std::uint32_t> index_;
    std::vector<std::uint32_t> indexPos_;
    std::unique_ptr<SortKey> key_;
};
