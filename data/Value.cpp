/*
 * Implements the value types: field-type names for messages, decimal comparison and text, and
 * conversion of TDate day counts to and from calendar dates through the day count of
 * daysFromCivil, shifted by a fixed offset. TValue::toText chooses a text for each held
 * alternative.
 */
#include "Value.h"

#include <cstdio>
#include <cstdlib>

const char* fieldTypeName(TFieldType type) {
    switch (type) {
    case TFieldType::ftUnknown:
        return "Unknown";
    case TFieldType::ftString:
        return "String";
    case TFieldType::ftFixedChar:
        return "FixedChar";
    case TFieldType::ftSmallint:
        return "SmallInt";
    case TFieldType::ftInteger:
        return "Integer";
    case TFieldType::ftDate:
        return "Date";
    case TFieldType::ftBCD:
        return "BCD";
    case TFieldType::ftBlob:
        return "Blob";
    }
    return "Unknown";
}

namespace {
// Zero or negative n gives 1. Values of n up to 18 fit in int64.
std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil: turns a day count back into year, month and day.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// Offset between the two day counts, computed once; fromYmd subtracts it and toYmd adds it back.
const std::int64_t kMjdEpochFrom1970 = daysFromCivil(1858, 11, 17);
} // namespace

// Example: {12345,2} against {1234500,4} scales to s = 4, giving a = 1234500 and b = 1234500, so
// the result is 0.
int TDecimal::compare(const TDecimal& other) const {
    // Bring both to the larger scale; values of this suite (precision 15) never overflow here.
    const int s = scale > other.scale ? scale : other.scale;
    const std::int64_t a = units * pow10(s - scale);
    const std::int64_t b = other.units * pow10(s - other.scale);
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::string TDecimal::toString() const {
    const bool negative = units < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(units + 1)) + 1 : static_cast<std::uint64_t>(units);
    std::string digits = std::to_string(magnitude);
    if (scale > 0) {
        const auto decimals = static_cast<std::size_t>(scale);
        // Short digit strings are padded to one more digit than the scale, so a value below 1
        // keeps a leading zero: {5,2} becomes "005", then "0.05".
        if (digits.size() <= decimals)
            digits = std::string(decimals + 1 - digits.size(), '0') + digits;
        const std::size_t point = digits.size() - decimals;
        digits = digits.substr(0, point) + '.' + digits.substr(point);
    }
    return negative ? "-" + digits : digits;
}

double TDecimal::toDouble() const {
    // The result goes through double, so it can differ from the exact decimal in its last bits.
    return static_cast<double>(units) / static_cast<double>(pow10(scale));
}

TDate TDate::fromYmd(int year, int month, int day) {
    return TDate{static_cast<std::int32_t>(
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        kMjdEpochFrom1970)};
}

void TDate::toYmd(int& year, int& month, int& day) const {
    civilFromDays(days + kMjdEpochFrom1970, year, month, day);
}

std::string TDate::toString() const {
    int y, m, d;
    toYmd(y, m, d);
    char buf[32];
    // Zero-padded day and month, then a four-digit year: d=5, m=3 gives "05/03/" followed by the
    // year.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d, m, y);
    return buf;
}

// A blob gives its raw bytes and a date its dd/mm/yyyy text.
std::string TValue::toText() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(const TDecimal& d) const { return d.toString(); }
        std::string operator()(TDate d) const { return d.toString(); }
        std::string operator()(const TBlob& b) const { return b.bytes(); }
    };
    return std::visit(Visitor{}, v_);
}

// One static empty string lets bytes() return a reference even for a blob that has no buffer.
const std::string& TBlob::noBytes() {
    static const std::string none;
    return none;
}
