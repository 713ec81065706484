#pragma once
// Typed values that travel between the driver, queries, parameters and record sets.
// Text is kept as the database's bytes (Windows-1252 for this suite); nothing here converts it.
#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

enum class TFieldType {
    ftUnknown,   // no type yet (a parameter before it gets a value)
    ftString,    // variable-length text, size = most characters
    ftFixedChar, // fixed-length text, padded with blanks to its size
    ftSmallint,  // 16-bit signed
    ftInteger,   // 32-bit signed
    ftDate,      // calendar date
    ftBCD,       // exact decimal, precision 15 with 2 or 4 decimals in this suite
    ftBlob,      // bytes of any length
};

const char* fieldTypeName(TFieldType type); // "String", "Integer", ... as error texts show them

// Exact decimal: units / 10^scale. NUMERIC(15,2) holds 1234.50 as {123450, 2}.
struct TDecimal {
    std::int64_t units = 0;
    int scale = 0;
    friend bool operator==(const TDecimal& a, const TDecimal& b) { return a.compare(b) == 0; }
    int compare(const TDecimal& other) const;
    std::string toString() const; // "1234.50": '.' as decimal point, all decimals shown
    double toDouble() const;
};

// Days since 1858-11-17 (the Firebird/modified Julian day count).
struct TDate {
    std::int32_t days = 0;
    friend auto operator<=>(const TDate&, const TDate&) = default;
    static TDate fromYmd(int year, int month, int day);
    void toYmd(int& year, int& month, int& day) const;
    std::string toString() const; // dd/mm/yyyy
};

// Bytes of any length, shared by every copy and never changed once made: a picture travels from
// its file through the field, the record, the change log and the statement's parameter as one
// buffer, so a file of hundreds of megabytes is held once.
class TBlob {
  public:
    TBlob() = default;
    TBlob(std::string bytes) : bytes_(std::make_shared<const std::string>(std::move(bytes))) {}
    explicit TBlob(std::shared_ptr<const std::string> shared) : bytes_(std::move(shared)) {}

    const std::string& bytes() const& { return bytes_ ? *bytes_ : noBytes(); }
    // A temporary blob may take its buffer with it: its bytes come out as a copy.
    std::string bytes() const&& { return bytes(); }
    // The buffer itself, for a holder that keeps it without a copy (null when empty).
    const std::shared_ptr<const std::string>& shared() const { return bytes_; }
    friend bool operator==(const TBlob& a, const TBlob& b) { return a.bytes() == b.bytes(); }

  private:
    static const std::string& noBytes();
    std::shared_ptr<const std::string> bytes_;
};

// A value or null. Strings (variable or fixed) are std::string; small and plain integers int32.
class TValue {
  public:
    using Storage = std::variant<std::monostate, std::string, std::int32_t, TDecimal, TDate, TBlob>;

    TValue() = default;
    TValue(std::string s) : v_(std::move(s)) {}
    TValue(const char* s) : v_(std::string(s)) {}
    TValue(std::int32_t i) : v_(i) {}
    TValue(TDecimal d) : v_(d) {}
    TValue(TDate d) : v_(d) {}
    TValue(TBlob b) : v_(std::move(b)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isInteger() const { return std::holds_alternative<std::int32_t>(v_); }
    bool isDecimal() const { return std::holds_alternative<TDecimal>(v_); }
    bool isDate() const { return std::holds_alternative<TDate>(v_); }
    bool isBlob() const { return std::holds_alternative<TBlob>(v_); }

    const std::string& asString() const { return std::get<std::string>(v_); }
    std::int32_t asInteger() const { return std::get<std::int32_t>(v_); }
    const TDecimal& asDecimal() const { return std::get<TDecimal>(v_); }
    TDate asDate() const { return std::get<TDate>(v_); }
    const TBlob& asBlob() const { return std::get<TBlob>(v_); }

    // Text as a field shows it: strings as they are, integers in decimal digits, null empty.
    std::string toText() const;

    const Storage& storage() const { return v_; }
    friend bool operator==(const TValue&, const TValue&) = default;

  private:
    Storage v_;
};
