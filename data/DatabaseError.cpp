/*
 * Fills the fixed message patterns: each formatMessage overload passes its texts, in order, to
 * substitute, which replaces each %s or %d marker with the next text.
 */
#include "DatabaseError.h"

#include <initializer_list>

namespace {
std::string substitute(const std::string& pattern, std::initializer_list<const std::string*> args) {
    std::string out;
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A marker left without a text is dropped, and a % not followed by s or d is copied as is;
        // for example "%s: %d" with the single text "X" gives "X: ".
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == 's' || pattern[i + 1] == 'd')) {
            if (next != args.end()) out += **next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}
} // namespace

std::string formatMessage(const std::string& pattern, const std::string& a) {
    return substitute(pattern, {&a});
}
std::string formatMessage(const std::string& pattern, const std::string& a, const std::string& b) {
    return substitute(pattern, {&a, &b});
}
std::string formatMessage(const std::string& pattern, const std::string& a, const std::string& b,
                          const std::string& c) {
    return substitute(pattern, {&a, &b, &c});
}
