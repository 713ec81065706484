/*
 * Keeps the live record ids of a table in two orders: the held order (held_, with heldPos_ mapping
 * id to position) and, once buildIndex() has run, the order of a SortKey (index_ with indexPos_).
 * reset() takes every live id in id order and drops any index. insert(), erase() and place() then
 * keep both lists and their reverse maps in step, and positionOf() answers from the index while
 * one is built. Equal keys always sort by held position, both in buildIndex() and in place().
 */
#include "RecordOrder.h"

#include "MemTable.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
constexpr std::uint32_t kNone = RecordOrder::kNone;

void insertAt(std::vector<std::uint32_t>& order, std::vector<std::uint32_t>& pos, std::size_t at,
              std::uint32_t id) {
    // pos grows to cover ids added since it was sized; every later position shifts by one and is
    // renumbered, so an insert costs the length of the tail.
    if (pos.size() <= id) pos.resize(id + 1, kNone);
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), id);
    for (std::size_t i = at; i < order.size(); ++i)
        pos[order[i]] = static_cast<std::uint32_t>(i);
}

void eraseAt(std::vector<std::uint32_t>& order, std::vector<std::uint32_t>& pos, std::size_t at) {
    // The erased id reads as not held (kNone) afterwards.
    pos[order[at]] = kNone;
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = at; i < order.size(); ++i)
        pos[order[i]] = static_cast<std::uint32_t>(i);
}

struct KeyEntry {
    std::uint64_t prefix; // 8 key bytes from the current depth, big-endian, zero-padded
    std::size_t offset;
    std::uint32_t length;
    std::uint32_t held; // position in the order held: equal keys keep it
};

// Sorts by key bytes, 8 at a time: each pass sorts compact entries by the next 8 bytes and
// refines only the runs that still tie, so no comparison chases key memory. Keys are prefix-free
// (every field ends with a terminator), so a run whose keys all end within the bytes compared
// holds equal keys, already in the order held.
void sortByKeys(KeyEntry* first, KeyEntry* last, const char* keys, std::uint32_t depth) {
    for (KeyEntry* e = first; e != last; ++e) {
        // Packs bytes depth to depth+7 big-endian so comparing the integers orders like comparing
        // the bytes: bytes 01 02 followed by the key's end give 0x0102000000000000.
        std::uint64_t p = 0;
        const auto* k = reinterpret_cast<const unsigned char*>(keys + e->offset);
        if (e->length >= depth + 8) {
            for (std::uint32_t j = 0; j < 8; ++j)
                p = (p << 8) | k[depth + j];
        } else {
            for (std::uint32_t j = depth; j < depth + 8; ++j)
                p = (p << 8) | (j < e->length ? k[j] : 0);
        }
        e->prefix = p;
    }
    std::sort(first, last, [](const KeyEntry& a, const KeyEntry& b) {
        // Ties on the prefix keep the held order, which is what leaves equal keys in held order.
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.held < b.held;
    });
    for (KeyEntry* run = first; run != last;) {
        KeyEntry* end = run + 1;
        // A run needs another pass only if some key goes on past these 8 bytes.
        bool longer = run->length > depth + 8;
        while (end != last && end->prefix == run->prefix) {
            longer = longer || end->length > depth + 8;
            ++end;
        }
        if (end - run > 1 && longer) {
            // Runs of whole equal keys (repeated descriptions) are common: spot them at once.
            const auto same = [&](const KeyEntry& e) {
                return e.length == run->length &&
                       std::memcmp(keys + e.offset + depth + 8, keys + run->offset + depth + 8,
                                   e.length - depth - 8) == 0;
            };
            // Recursion goes 8 bytes deeper on this run only; if all remaining bytes are
            // identical, the run is already in held order.
            if (!std::all_of(run + 1, end, same)) sortByKeys(run, end, keys, depth + 8);
        }
        run = end;
    }
}
} // namespace

void RecordOrder::reset(const MemTable& table) {
    held_.clear();
    held_.reserve(table.liveCount());
    heldPos_.assign(table.idCount(), kNone);
    for (std::uint32_t id = 0; id < table.idCount(); ++id)
        if (table.alive(id)) {
            heldPos_[id] = static_cast<std::uint32_t>(held_.size());
            held_.push_back(id);
        }
    dropIndex();
}

void RecordOrder::clear() {
    held_.clear();
    heldPos_.clear();
    dropIndex();
}

void RecordOrder::buildIndex(const MemTable& table, std::vector<SortKey::Part> parts) {
    key_ = std::make_unique<SortKey>(table, std::move(parts));
    const std::size_t n = held_.size();
    std::vector<KeyEntry> entries(n);
    std::string keys;
    // Every record's key goes into one buffer; 24 bytes per record is only a first reservation.
    keys.reserve(n * 24);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t off = keys.size();
        key_->append(held_[i], keys);
        entries[i] = {0, off, static_cast<std::uint32_t>(keys.size() - off),
                      static_cast<std::uint32_t>(i)};
    }
    if (n) sortByKeys(entries.data(), entries.data() + n, keys.data(), 0);
    index_.resize(n);
    // indexPos_ spans the same ids as heldPos_, so ids outside the held order stay kNone.
    indexPos_.assign(heldPos_.size(), kNone);
    for (std::size_t i = 0; i < n; ++i) {
        index_[i] = held_[entries[i].held];
        indexPos_[index_[i]] = static_cast<std::uint32_t>(i);
    }
    indexed_ = true;
}

void RecordOrder::dropIndex() {
    indexed_ = false;
    index_.clear();
    indexPos_.clear();
    key_.reset();
}

std::uint32_t RecordOrder::positionOf(std::uint32_t id) const {
    const auto& p = indexed_ ? indexPos_ : heldPos_;
    // Ids past the maps, such as those appended after reset(), give kNone.
    return id < p.size() ? p[id] : kNone;
}

std::uint32_t RecordOrder::heldPositionOf(std::uint32_t id) const {
    return id < heldPos_.size() ? heldPos_[id] : kNone;
}

void RecordOrder::insert(std::uint32_t id, std::size_t heldAt, std::size_t shownAt) {
    insertAt(held_, heldPos_, heldAt, id);
    if (indexed_) insertAt(index_, indexPos_, shownAt, id);
}

void RecordOrder::erase(std::uint32_t id) {
    // The id must be held; its positions are read before they are cleared.
    if (indexed_) eraseAt(index_, indexPos_, indexPos_[id]);
    eraseAt(held_, heldPos_, heldPos_[id]);
}

// Moves one record to its place after its key changed. It takes the record out of the index,
// recomputes its key from the table and binary-searches with lower_bound, building each probed
// record's key anew. Ties go by held position, matching buildIndex(). Needs a built index and
// returns the new position.
std::size_t RecordOrder::place(std::uint32_t id) {
    eraseAt(index_, indexPos_, indexPos_[id]);
    const std::string k = key_->key(id);
    std::string other;
    const auto it =
        std::lower_bound(index_.begin(), index_.end(), id, [&](std::uint32_t a, std::uint32_t b) {
            other.clear();
            key_->append(a, other);
            const int r = other.compare(k);
            if (r != 0) return r < 0;
            return heldPos_[a] < heldPos_[b];
        });
    const auto at = static_cast<std::size_t>(it - index_.begin());
    insertAt(index_, indexPos_, at, id);
    return at;
}
