/*
 * Helpers for Windows-1252 text. They provide byte-wise upper-casing and case-insensitive
 * comparison, trimming, and two formatters: a Delphi-like FormatFloat built from ';'-separated
 * sections with 0/# placeholders, and a FormatDate built from runs of d, m and y.
 */
#include "GridText.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace gridtext {

char AnsiUpperChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    // ASCII lower case maps to upper case by subtracting 32.
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    // Latin-1 lower-case letters (à..þ except ÷) and the Windows-1252 extras š œ ž ÿ.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
    // Windows-1252 pairs whose upper-case letter is not 32 below the lower-case one are mapped one
    // by one. Every other byte is returned unchanged.
    switch (u) {
    case 0x9A:
        return static_cast<char>(0x8A);
    case 0x9C:
        return static_cast<char>(0x8C);
    case 0x9E:
        return static_cast<char>(0x8E);
    case 0xFF:
        return static_cast<char>(0x9F);
    default:
        return c;
    }
}

std::string AnsiUpper(const std::string& s) {
    std::string r(s);
    for (char& c : r)
        c = AnsiUpperChar(c);
    return r;
}

// The lengths must be equal. The strings are then compared byte by byte after upper-casing.
bool AnsiSameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AnsiUpperChar(a[i]) != AnsiUpperChar(b[i])) return false;
    return true;
}

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    // Bytes up to 0x20 are stripped. The unsigned cast keeps accented bytes (0x80 and above) from
    // counting as blanks.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

namespace {

// A ';' outside quotes starts a new section. Quotes stay in the section text so that FormatSection
// can still see literals. There is always at least one section, and "0;;0" yields three sections
// with an empty middle one.
std::vector<std::string> SplitSections(const std::string& f) {
    std::vector<std::string> parts(1);
    char quote = 0;
    for (char c : f) {
        if (quote) {
            if (c == quote) quote = 0;
            parts.back() += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            parts.back() += c;
        } else if (c == ';') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// Example: "#,##0.00" with 1234.5 gives intZeros 1, decZeros 2 and grouping. "%.2f" produces
// "1234.50", grouping turns the integer part into "1,234", and the result is "1,234.50".
std::string FormatSection(const std::string& f, double value) {
    // Layout of the placeholders: digits before and after the point, thousands grouping.
    int intZeros = 0, decZeros = 0, decHashes = 0;
    bool seenPoint = false, thousands = false, anyPlaceholder = false;
    char quote = 0;
    for (char c : f) {
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '.')
            seenPoint = true;
        else if (c == ',')
            thousands = true;
        else if (c == '0' || c == '#') {
            anyPlaceholder = true;
            if (!seenPoint) {
                if (c == '0') ++intZeros;
            } else if (c == '0')
                ++decZeros;
            else
                ++decHashes;
        }
    }
    const int decimals = decZeros + decHashes;
    char buf[64];
    // The absolute value is printed because the sign is added by FormatFloat or carried by a
    // negative section.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value));
    std::string digits(buf);
    std::string intPart = digits, decPart;
    if (auto dot = digits.find('.'); dot != std::string::npos) {
        intPart = digits.substr(0, dot);
        decPart = digits.substr(dot + 1);
    }
    // Trailing zeros are dropped only beyond the '0' decimals: "0.##" with 2.50 gives "2.5".
    while (static_cast<int>(decPart.size()) > decZeros && !decPart.empty() && decPart.back() == '0')
        decPart.pop_back();
    // With no '0' before the point, a zero integer part is left out: "#.##" with 0.5 gives ".5".
    if (intPart == "0" && intZeros == 0) intPart.clear();
    // The integer part is padded to the count of '0' placeholders: "000" with 7 gives "007".
    while (static_cast<int>(intPart.size()) < intZeros)
        intPart.insert(intPart.begin(), '0');
    if (thousands && intPart.size() > 3) {
        std::string g;
        int n = 0;
        for (auto it = intPart.rbegin(); it != intPart.rend(); ++it, ++n) {
            if (n && n % 3 == 0) g.insert(g.begin(), ',');
            g.insert(g.begin(), *it);
        }
        intPart = g;
    }
    std::string number = intPart + (decPart.empty() ? "" : "." + decPart);
    // Literal text before and after the placeholders is kept.
    std::string out;
    bool placed = false;
    quote = 0;
    // In the second pass, the whole number goes at the first placeholder character and later ones
    // are dropped. Quoted text is copied without its quotes, so "\"$ \"#,##0" gives "$ 1,234".
    for (char c : f) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                out += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '0' || c == '#' || c == '.' || c == ',') {
            if (!placed) {
                out += number;
                placed = true;
            }
        } else {
            out += c;
        }
    }
    // When the format has no '0', '#', '.' or ',' outside quotes, the number is appended after the
    // literal text.
    if (!anyPlaceholder && !placed) out += number;
    return out;
}

} // namespace

std::string FormatFloat(const std::string& format, double value) {
    if (format.empty()) {
        char buf[64];
        // An empty format prints up to 15 significant digits.
        std::snprintf(buf, sizeof buf, "%.15g", value);
        return buf;
    }
    auto sections = SplitSections(format);
    // The second section formats negatives without a minus sign: "0;(0)" with -5 gives "(5)". The
    // third section is used only for exactly zero.
    if (value < 0 && sections.size() >= 2 && !sections[1].empty())
        return FormatSection(sections[1], value);
    if (value == 0 && sections.size() >= 3 && !sections[2].empty())
        return FormatSection(sections[2], value);
    std::string s = FormatSection(sections[0], value);
    // Without a negative section, the first section is used and a '-' is prepended.
    return value < 0 ? "-" + s : s;
}

// Each run of d, m or y, in either case, is replaced as a whole. For d and m, one letter prints no
// padding and two or more print two digits. For y, up to two letters print the last two digits and
// more print four. Example: "d.mm" with day 7 and month 3 gives "7.03".
std::string FormatDate(const std::string& f, int year, int month, int day) {
    std::string out;
    std::size_t i = 0;
    auto run = [&](char c) {
        std::size_t n = 0;
        while (i + n < f.size() && (f[i + n] | 0x20) == c)
            ++n;
        return n;
    };
    char buf[16];
    while (i < f.size()) {
        // OR-ing 0x20 folds 'D', 'M' and 'Y' to lower case. Other characters are copied from the
        // original format.
        const char c = static_cast<char>(f[i] | 0x20);
        if (c == 'd' || c == 'm' || c == 'y') {
            std::size_t n = run(c);
            int v = c == 'd' ? day : c == 'm' ? month : year;
            if (c == 'y')
                std::snprintf(buf, sizeof buf, n <= 2 ? "%02d" : "%04d", n <= 2 ? v % 100 : v);
            else
                std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", v);
            out += buf;
            i += n;
        } else {
            out += f[i++];
        }
    }
    return out;
}

} // namespace gridtext
