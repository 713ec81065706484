#pragma once
// Byte-comparable sort keys for local indexes: comparing two keys with memcmp gives the order
// of their records, so a key is built once per record and sorting compares bytes only.
//
// Text (Windows-1252) orders the way a Spanish reader expects, in three levels:
//   1. base letters, ignoring accents and case: blanks and control characters, then punctuation
//      and symbols (in byte order), then digits, then letters a..n, ñ, o..z (ñ is a letter of
//      its own; ç sorts as c, æ as a, œ as o, ß as s, ª as a, º as o);
//   2. accents, only when the base letters tie: plain before acute, grave, circumflex,
//      diaeresis, tilde, ring, cedilla, other marks;
//   3. case, only when everything else ties: lower case before upper case.
// So "avión" sorts beside "avion", "Ñandú" after "Nube" and before "Oso", "árbol" before "Banco".
// Nulls come first; a descending field reverses its whole comparison (nulls last).
#include "MemTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SortKey {
  public:
    struct Part {
        int column = 0;
        bool descending = false;
    };

    SortKey(const MemTable& table, std::vector<Part> parts);

    // Appends the key of record `id` to `out`.
    void append(std::uint32_t id, std::string& out) const;
    std::string key(std::uint32_t id) const {
        std::string s;
        append(id, s);
        return s;
    }

    // Collation of one text alone (the encoding used inside keys).
    static void appendText(std::string_view text, std::string& out);

  private:
    const MemTable& table_;
    std::vector<Part> parts_;
};
