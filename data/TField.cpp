/*
 * Reads and writes one typed column of the record set's current record, converting between the
 * stored TValue and text, integers or file contents. Every read goes through value(), which asks
 * the record set for this field's value, and every write ends in setFieldValue on the record set
 * after setValue has checked the type and adjusted the value. Text input is parsed by the local
 * helpers (integer, decimal, date), which throw EDatabaseError with the messages users see.
 * Writing to a field the record set does not accept is left to setFieldValue.
 */
#include "TField.h"

#include "DatabaseError.h"
#include "TClientDataSet.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

TField::TField(TClientDataSet* dataSet, std::string fieldName, TFieldType dataType, int size,
               bool required)
    : FieldName(std::move(fieldName)), DataType(dataType), Size(size), Required(required),
      dataSet_(dataSet) {
    // A decimal field stores its number of decimals in Size, so Size and Scale end up equal: size
    // 4 gives Scale 4, size 0 or less gives Scale 2.
    if (DataType == TFieldType::ftBCD) {
        Precision = 15;
        Scale = size > 0 ? size : 2; // for decimals the size given is the number of decimals
        Size = Scale;
    }
}

// A linear search of the record set's field list by pointer; a field missing from that list gives
// -1.
int TField::index() const {
    const auto& fs = dataSet_->Fields();
    for (std::size_t i = 0; i < fs.size(); ++i)
        if (fs[i] == this) return static_cast<int>(i);
    return -1;
}

bool TField::isNumeric() const {
    return DataType == TFieldType::ftSmallint || DataType == TFieldType::ftInteger ||
           DataType == TFieldType::ftBCD;
}

bool TField::canModify() const {
    // column_ below zero means the field is bound to no table column, so there is nothing to write
    // to.
    return dataSet_->canModify() && !ReadOnly && column_ >= 0;
}

bool TField::isNull() const {
    return value().isNull();
}

TValue TField::value() const {
    return dataSet_->fieldValue(*this);
}

std::string TField::asString() const {
    const TValue v = value();
    if (v.isNull()) return {};
    if (v.isBlob()) return v.asBlob().bytes();
    if (v.isDecimal()) return v.asDecimal().toString();
    if (v.isDate()) return v.asDate().toString();
    return v.toText();
}

namespace {
// Whole text must be an integer in range; the message is the one users know from the suite.
std::int64_t parseInteger(const std::string& s) {
    // The message quotes the whole input, leading and trailing spaces included.
    const std::string bad = "'" + s + "' is not a valid integer value";
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    // A sign with no character after it, or an empty string, is not a number.
    if (i >= s.size()) throw EDatabaseError(bad);
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        // The first non-digit ends the number only if nothing but spaces follows, so "12  " is 12
        // and "12 3" or "12a" throw.
        if (s[i] < '0' || s[i] > '9') {
            std::size_t j = i;
            while (j < s.size() && s[j] == ' ')
                ++j;
            if (j == s.size()) break;
            throw EDatabaseError(bad);
        }
        v = v * 10 + (s[i] - '0');
        // Capping the running value keeps it far from int64 overflow whatever the length of the
        // text. Values between the int32 range and this cap pass here and fail the caller's range
        // check.
        if (v > 4294967296LL) throw EDatabaseError(bad);
    }
    return negative ? -v : v;
}

// Decimal text with '.' or ',' as the point.
TDecimal parseDecimal(const std::string& s, int scale) {
    const std::string bad = "'" + s + "' is not a valid floating point value";
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::int64_t units = 0;
    // -1 until a point is seen, then the count of decimals kept so far; only the first '.' or ','
    // counts, and a second one throws.
    int decimals = -1;
    bool digits = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            // Extra decimals are dropped, not rounded: "1.239" at scale 2 keeps 1, 2, 3 and
            // ignores 9, giving 123 units, that is 1.23.
            if (decimals >= scale) continue; // further decimals are cut
            // Checked before multiplying so units * 10 + digit stays within int64.
            if (units > 99999999999999999LL) throw EDatabaseError(bad);
            units = units * 10 + (c - '0');
            if (decimals >= 0) ++decimals;
        } else if ((c == '.' || c == ',') && decimals < 0) {
            decimals = 0;
        } else if (c == ' ') {
            while (i < s.size() && s[i] == ' ')
                ++i;
            if (i != s.size()) throw EDatabaseError(bad);
            break;
        } else {
            throw EDatabaseError(bad);
        }
    }
    // Rejects text with only a sign or a point, such as "-" or ",".
    if (!digits) throw EDatabaseError(bad);
    // Pads the units to the field's scale: "12,3" at scale 2 is 123 with one decimal, so one more
    // factor of ten gives 1230 units.
    for (int d = decimals < 0 ? 0 : decimals; d < scale; ++d)
        units *= 10;
    return TDecimal{negative ? -units : units, scale};
}

TDate parseDate(const std::string& s) {
    int d = 0, m = 0, y = 0;
    char tail = 0;
    // The trailing %c makes any character after the year a fourth conversion, so only exactly
    // three converted numbers pass.
    if (std::sscanf(s.c_str(), "%d/%d/%d%c", &d, &m, &y, &tail) != 3 || m < 1 || m > 12 || d < 1 ||
        d > 31)
        throw EDatabaseError("'" + s + "' is not a valid date");
    // Two-digit years fall in 2000 to 2099: "5/3/24" becomes 5 March 2024.
    if (y < 100) y += 2000;
    const TDate date = TDate::fromYmd(y, m, d);
    int yy, mm, dd;
    date.toYmd(yy, mm, dd);
    // The date is taken apart again, and the input is rejected unless fromYmd gave back the same
    // day and month.
    if (dd != d || mm != m) throw EDatabaseError("'" + s + "' is not a valid date");
    return date;
}
} // namespace

std::int32_t TField::asInteger() const {
    const TValue v = value();
    if (v.isNull()) return 0;
    if (v.isInteger()) return v.asInteger();
    // The division truncates toward zero: 12345 units at scale 2 give 123, and -12345 gives -123.
    if (v.isDecimal())
        return static_cast<std::int32_t>(v.asDecimal().units / [&] {
            std::int64_t p = 1;
            for (int i = 0; i < v.asDecimal().scale; ++i)
                p *= 10;
            return p;
        }());
    // A date reads as its day count.
    if (v.isDate()) return v.asDate().days;
    const std::int64_t i = parseInteger(v.isString() ? v.asString() : v.asBlob().bytes());
    if (i < INT32_MIN || i > INT32_MAX)
        throw EDatabaseError("'" + v.toText() + "' is not a valid integer value");
    return static_cast<std::int32_t>(i);
}

std::string TField::displayText() const {
    const TValue v = value();
    // Null and empty blobs show the lowercase marker, any blob with bytes the uppercase one.
    if (DataType == TFieldType::ftBlob)
        return v.isNull() || v.asBlob().bytes().empty() ? "(blob)" : "(BLOB)";
    return asString();
}

std::string TField::editText() const {
    if (DataType == TFieldType::ftBlob) return asString();
    return displayText();
}

void TField::checkValueType(const TValue& v) const {
    // Null fits every type.
    if (v.isNull()) return;
    bool ok = false;
    switch (DataType) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
        ok = v.isString();
        break;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
        ok = v.isInteger();
        break;
    case TFieldType::ftDate:
        ok = v.isDate();
        break;
    case TFieldType::ftBCD:
        // Integers are accepted here because setValue scales them into a decimal.
        ok = v.isDecimal() || v.isInteger();
        break;
    case TFieldType::ftBlob:
        // Text is accepted because setValue wraps it into a blob.
        ok = v.isBlob() || v.isString();
        break;
    case TFieldType::ftUnknown:
        ok = true;
        break;
    }
    if (!ok) {
        const char* actual = v.isString()    ? "String"
                             : v.isInteger() ? "Integer"
                             : v.isDate()    ? "Date"
                             : v.isDecimal() ? "BCD"
                                             : "Blob";
        throw EDatabaseError(formatMessage("Type mismatch for field '%s', expecting: %s actual: %s",
                                           displayName(), fieldTypeName(DataType), actual));
    }
}

void TField::setValue(const TValue& v) {
    checkValueType(v);
    TValue stored = v;
    if (!v.isNull()) {
        // Only text longer than a positive Size is cut; Size 0 leaves text unlimited.
        if ((DataType == TFieldType::ftString || DataType == TFieldType::ftFixedChar) && Size > 0 &&
            v.asString().size() > static_cast<std::size_t>(Size))
            stored = TValue(v.asString().substr(0, static_cast<std::size_t>(Size)));
        else if (DataType == TFieldType::ftSmallint &&
                 (v.asInteger() < -32768 || v.asInteger() > 32767))
            throw EDatabaseError(
                formatMessage("%s is not a valid value for field '%s'. The allowed range is %s",
                              std::to_string(v.asInteger()), displayName(), "-32768 to 32767"));
        else if (DataType == TFieldType::ftBlob && v.isString())
            stored = TValue(TBlob{v.asString()});
        else if (DataType == TFieldType::ftBCD && v.isInteger()) {
            // An integer becomes whole units at the field's scale: 5 at Scale 2 is stored as 500
            // units.
            std::int64_t units = v.asInteger();
            for (int i = 0; i < Scale; ++i)
                units *= 10;
            stored = TValue(TDecimal{units, Scale});
        }
    }
    dataSet_->setFieldValue(*this, stored);
}

void TField::setAsString(const std::string& s) {
    switch (DataType) {
    // Text fields take the string as it stands, so "" stays an empty string and does not become
    // null.
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftUnknown:
        return setValue(TValue(s));
    case TFieldType::ftBlob:
        return setValue(TValue(TBlob{s}));
    default:
        break;
    }
    // For every other type a blank or all-space text clears the field.
    if (s.find_first_not_of(' ') == std::string::npos) return clear();
    switch (DataType) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger: {
        const std::int64_t i = parseInteger(s);
        // Smallint fields pass this int32 check first; setValue then applies the narrower smallint
        // range.
        if (i < INT32_MIN || i > INT32_MAX)
            throw EDatabaseError("'" + s + "' is not a valid integer value");
        return setValue(TValue(static_cast<std::int32_t>(i)));
    }
    case TFieldType::ftBCD:
        return setValue(TValue(parseDecimal(s, Scale)));
    case TFieldType::ftDate:
        return setValue(TValue(parseDate(s)));
    default:
        break;
    }
}

void TField::setAsInteger(std::int32_t i) {
    switch (DataType) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
        return setAsString(std::to_string(i));
    case TFieldType::ftBCD:
        return setValue(TValue(i));
    default:
        // Date and blob fields reject the integer with the type-mismatch error from
        // checkValueType.
        return setValue(TValue(i));
    }
}

void TField::clear() {
    // Writes null directly, so unlike setValue there is no type check.
    dataSet_->setFieldValue(*this, TValue());
}

void TField::loadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // errno is saved right away, before building the message can change it.
        const int err = errno;
        throw EDatabaseError(
            formatMessage("Cannot open file \"%s\". %s", path, std::strerror(err)));
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A read failure after a successful open gives the same message as a failed open.
    if (in.bad()) {
        const int err = errno;
        throw EDatabaseError(
            formatMessage("Cannot open file \"%s\". %s", path, std::strerror(err)));
    }
    if (DataType == TFieldType::ftBlob)
        setValue(TValue(TBlob{std::move(bytes).str()}));
    else
        setValue(TValue(std::move(bytes).str()));
}
