#pragma once
// A Pascal-style set over an enumeration: bit n is the n-th enumerator in declaration order,
// so a stored set value reads the same as the component descriptions it came from.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

template <typename E, std::size_t N> class TEnumSet {
  public:
    constexpr TEnumSet() = default;
    TEnumSet(std::initializer_list<E> items) {
        for (E e : items)
            bits_.set(index(e));
    }

    bool contains(E e) const { return bits_.test(index(e)); }
    bool empty() const { return bits_.none(); }
    std::size_t count() const { return bits_.count(); }
    TEnumSet& include(E e) {
        bits_.set(index(e));
        return *this;
    }
    TEnumSet& exclude(E e) {
        bits_.reset(index(e));
        return *this;
    }
    TEnumSet& set(E e, bool on) { return on ? include(e) : exclude(e); }

    std::uint64_t toBits() const { return bits_.to_ullong(); }
    static TEnumSet fromBits(std::uint64_t bits) {
        TEnumSet s;
        s.bits_ = std::bitset<N>(bits);
        return s;
    }

    friend TEnumSet operator+(TEnumSet a, TEnumSet b) {
        a.bits_ |= b.bits_;
        return a;
    }
    friend TEnumSet operator-(TEnumSet a, TEnumSet b) {
        a.bits_ &= ~b.bits_;
        return a;
    }
    friend TEnumSet operator*(TEnumSet a, TEnumSet b) {
        a.bits_ &= b.bits_;
        return a;
    }
    friend bool operator==(const TEnumSet&, const TEnumSet&) = default;

    // Enumerators in declaration order, for code that walks a set.
    template <typename F> void forEach(F f) const {
        for (std::size_t i = 0; i < N; ++i)
            if (bits_.test(i)) f(static_cast<E>(i));
    }

  private:
    static std::size_t index(E e) { return static_cast<std::size_t>(e); }
    std::bitset<N> bits_;
};
