/*
 * Builds the byte strings that SortKey compares with memcmp. A Table built once gives every byte
 * three weights. appendText writes a text's primary weights, then its secondary and tertiary
 * weights with trailing 1s trimmed, and ends each level with a 0 byte. append walks the key's
 * parts in order. For each part it writes a null marker, then a text, fixed-width number or
 * escaped blob encoding, and it inverts the part's bytes when the part is descending.
 */
#include "SortKey.h"

#include <array>

namespace {
// Weights of one byte at the three levels. No level is ever 0, so the 0 that ends each level sorts
// a text before any longer text it is a prefix of.
struct Weights {
    unsigned char primary = 2;
    unsigned char secondary = 1; // 1: no accent (trailing 1s are trimmed from keys)
    unsigned char tertiary = 1;  // 1: lower case or no case, 2: upper case (trailing 1s trimmed)
};

// Secondary weights. aNone is 1, so unaccented characters vanish when trailing 1s are trimmed, and
// the order of the enumerators is the order of the accents.
enum Accent : unsigned char {
    aNone = 1,
    aAcute,
    aGrave,
    aCirc,
    aDiaer,
    aTilde,
    aRing,
    aCedil,
    aOther,
    aCaron,
    aOrdinal
};

struct Table {
    std::array<Weights, 256> w{};

    // Primaries rise in bands: control bytes get 2, the two blanks 3, punctuation and symbols 4
    // upward in byte order, then digits, then letters. Counting the bytes in each band,
    // punctuation takes 4..81, so digit0 is 82, 'a' is 92, ñ is 106 and 'z' is 118, all within an
    // unsigned char.
    Table() {
        // Everything not listed below is punctuation or a symbol, ordered by its byte.
        unsigned char next = 4;
        // Matches exactly the bytes that get a digit or letter weight further down, so the loop
        // below gives them no punctuation number.
        auto isLetterLike = [](int b) {
            if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
                return true;
            switch (b) {
            case 0x83:
            case 0x8A:
            case 0x8C:
            case 0x8E:
            case 0x9A:
            case 0x9C:
            case 0x9E:
            case 0x9F:
            case 0xAA:
            case 0xB2:
            case 0xB3:
            case 0xB5:
            case 0xB9:
            case 0xBA:
                return true;
            default:
                return b >= 0xC0 && b != 0xD7 && b != 0xF7;
            }
        };
        for (int b = 0; b < 256; ++b) {
            // Control bytes share primary 2 with the default weights. The two blanks share primary
            // 3 and differ only at the secondary level.
            if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 ||
                b == 0x9D)
                w[b] = {2, 1, 1};
            else if (b == ' ' || b == 0xA0)
                w[b] = {3, static_cast<unsigned char>(b == ' ' ? 1 : 2), 1};
            else if (!isLetterLike(b))
                w[b] = {next++, 1, 1};
        }
        const unsigned char digit0 = next;
        for (int d = 0; d < 10; ++d)
            w['0' + d] = {static_cast<unsigned char>(digit0 + d), 1, 1};
        // These three bytes take the primaries of digits 1, 2 and 3 and differ from them only by
        // the aOrdinal secondary.
        w[0xB9] = {static_cast<unsigned char>(digit0 + 1), aOrdinal, 1};
        w[0xB2] = {static_cast<unsigned char>(digit0 + 2), aOrdinal, 1};
        w[0xB3] = {static_cast<unsigned char>(digit0 + 3), aOrdinal, 1};
        // Letters a..n, ñ, o..z.
        const unsigned char letterA = static_cast<unsigned char>(digit0 + 10);
        // Worked example: letter('o') gives i = 14, which is bumped to 15 because 'o' > 'n'. That
        // leaves letterA + 14 free for ñ.
        auto letter = [&](char c) -> unsigned char {
            int i = c - 'a';
            if (c > 'n') ++i; // room for ñ
            return static_cast<unsigned char>(letterA + i);
        };
        const unsigned char enye = static_cast<unsigned char>(letter('n') + 1);
        // Each ASCII lower-case letter and its upper-case byte (c - 32) share primary and
        // secondary and differ only in tertiary, 1 against 2.
        for (char c = 'a'; c <= 'z'; ++c) {
            w[static_cast<unsigned char>(c)] = {letter(c), aNone, 1};
            w[static_cast<unsigned char>(c - 32)] = {letter(c), aNone, 2};
        }
        // Passing -1 skips a case that has no byte of its own.
        auto set = [&](int upper, int lower, char base, unsigned char accent) {
            if (upper >= 0) w[upper] = {letter(base), accent, 2};
            if (lower >= 0) w[lower] = {letter(base), accent, 1};
        };
        set(0xC0, 0xE0, 'a', aGrave);
        set(0xC1, 0xE1, 'a', aAcute);
        set(0xC2, 0xE2, 'a', aCirc);
        set(0xC3, 0xE3, 'a', aTilde);
        set(0xC4, 0xE4, 'a', aDiaer);
        set(0xC5, 0xE5, 'a', aRing);
        set(0xC6, 0xE6, 'a', aOther);
        set(0xC7, 0xE7, 'c', aCedil);
        set(0xC8, 0xE8, 'e', aGrave);
        set(0xC9, 0xE9, 'e', aAcute);
        set(0xCA, 0xEA, 'e', aCirc);
        set(0xCB, 0xEB, 'e', aDiaer);
        set(0xCC, 0xEC, 'i', aGrave);
        set(0xCD, 0xED, 'i', aAcute);
        set(0xCE, 0xEE, 'i', aCirc);
        set(0xCF, 0xEF, 'i', aDiaer);
        set(0xD0, 0xF0, 'd', aOther);
        set(0xD2, 0xF2, 'o', aGrave);
        set(0xD3, 0xF3, 'o', aAcute);
        set(0xD4, 0xF4, 'o', aCirc);
        set(0xD5, 0xF5, 'o', aTilde);
        set(0xD6, 0xF6, 'o', aDiaer);
        set(0xD8, 0xF8, 'o', aOther);
        set(0xD9, 0xF9, 'u', aGrave);
        set(0xDA, 0xFA, 'u', aAcute);
        set(0xDB, 0xFB, 'u', aCirc);
        set(0xDC, 0xFC, 'u', aDiaer);
        set(0xDD, 0xFD, 'y', aAcute);
        set(0x9F, 0xFF, 'y', aDiaer);
        set(0xDE, 0xFE, 't', aOther);
        set(-1, 0xDF, 's', aOther);
        set(0x8A, 0x9A, 's', aCaron);
        set(0x8E, 0x9E, 'z', aCaron);
        set(0x8C, 0x9C, 'o', aOther);
        set(-1, 0x83, 'f', aOther);
        set(-1, 0xB5, 'm', aOther);
        set(-1, 0xAA, 'a', aOrdinal);
        set(-1, 0xBA, 'o', aOrdinal);
        // This pair gets its own primary and no accent, so it sorts as a letter between n and o,
        // not as n with a tilde.
        w[0xD1] = {enye, aNone, 2};
        w[0xF1] = {enye, aNone, 1};
    }
};

// The function-local static is built on first use, and its initialization is thread-safe since
// C++11.
const Table& table() {
    static const Table t;
    return t;
}

// `level` picks which weight to write. Example: "avion" has all secondaries 1, which trim to
// nothing and leave only the 0. "avión" gives 1 1 1 aAcute and then the 0. When the primaries tie,
// "avion" therefore sorts first.
void appendTrimmedLevel(std::string_view text, unsigned char Weights::*level, std::string& out) {
    const auto& w = table().w;
    std::size_t end = text.size();
    while (end > 0 && w[static_cast<unsigned char>(text[end - 1])].*level == 1)
        --end;
    for (std::size_t i = 0; i < end; ++i)
        out.push_back(static_cast<char>(w[static_cast<unsigned char>(text[i])].*level));
    out.push_back('\0');
}

// Writes the low `bytes` bytes, most significant first, so memcmp on fields of equal width
// compares them as unsigned numbers.
void appendBigEndian(std::uint64_t v, int bytes, std::string& out) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
} // namespace

void SortKey::appendText(std::string_view text, std::string& out) {
    const auto& w = table().w;
    // The primary level is written in place after one resize and is not trimmed: no primary weight
    // is 1, so trimming would remove nothing.
    const std::size_t at = out.size();
    out.resize(at + text.size() + 1);
    char* p = out.data() + at;
    for (char c : text)
        *p++ = static_cast<char>(w[static_cast<unsigned char>(c)].primary);
    *p = '\0';
    appendTrimmedLevel(text, &Weights::secondary, out);
    appendTrimmedLevel(text, &Weights::tertiary, out);
}

SortKey::SortKey(const MemTable& table, std::vector<Part> parts)
    : table_(table), parts_(std::move(parts)) {}

// Parts are concatenated. Each part ends itself (texts and blobs with a 0, numbers by fixed
// width), so comparing one part never runs into the next. The marker 0 for null against 1 for a
// value puts nulls first.
void SortKey::append(std::uint32_t id, std::string& out) const {
    for (const Part& p : parts_) {
        const std::size_t start = out.size();
        if (table_.isNull(id, p.column)) {
            out.push_back('\0');
        } else {
            out.push_back('\1');
            const MemColumn& c = table_.columns()[static_cast<std::size_t>(p.column)];
            switch (c.type) {
            case TFieldType::ftString:
            case TFieldType::ftFixedChar:
                appendText(table_.text(id, p.column), out);
                break;
            case TFieldType::ftSmallint:
            case TFieldType::ftInteger:
            case TFieldType::ftDate:
                // XOR with the sign bit maps two's-complement order onto unsigned order: -1
                // becomes 0x7FFFFFFF and 0 becomes 0x80000000, so negatives sort before positives.
                appendBigEndian(
                    static_cast<std::uint32_t>(table_.number(id, p.column)) ^ 0x80000000u, 4, out);
                break;
            case TFieldType::ftBCD:
                // The same sign flip on 64 bits.
                appendBigEndian(
                    static_cast<std::uint64_t>(table_.number(id, p.column)) ^ (1ull << 63), 8, out);
                break;
            case TFieldType::ftBlob:
            case TFieldType::ftUnknown:
                // Bytes 0 and 1 are escaped so that 0 can end the field.
                for (char ch : table_.text(id, p.column)) {
                    const auto b = static_cast<unsigned char>(ch);
                    // Byte 0 becomes 1 1 and byte 1 becomes 1 2. Bytes from 2 up are unchanged, so
                    // escaped bytes still sort below them and the terminating 0 stays below
                    // everything.
                    if (b <= 1) {
                        out.push_back('\1');
                        out.push_back(static_cast<char>(b + 1));
                    } else {
                        out.push_back(ch);
                    }
                }
                out.push_back('\0');
                break;
            }
        }
        // Inverting every byte of the part, marker included, reverses its order. A null (0 becomes
        // 0xFF) goes last, and a text's 0 terminator becomes 0xFF, so a longer text sorts before
        // its prefix.
        if (p.descending)
            for (std::size_t i = start; i < out.size(); ++i)
                out[i] = static_cast<char>(~static_cast<unsigned char>(out[i]));
    }
}
