/*
 * Keeps the named parameters of a query and reads them out of SQL text. parseSqlMarkers scans the
 * text once, copying quoted literals, quoted identifiers and line comments untouched and turning
 * each marker into '?'. paramsFromSql turns the marker names into a TParams list, and every lookup
 * in that list goes through the case-folding compare.
 */
#include "Params.h"

#include "DatabaseError.h"

#include <cctype>

bool sameTextIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        // Folds only A to Z; bytes from 0x80 compare as they are, so non-ASCII letters differing
        // in case do not match.
        const auto la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
        const auto lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
        if (la != lb) return false;
    }
    return true;
}

TParam& TParams::add(const std::string& name, TFieldType type, TParamType direction) {
    TParam p;
    p.name = name;
    p.dataType = type;
    p.paramType = direction;
    items.push_back(std::move(p));
    // The reference points into items and becomes invalid when a later add() grows the vector.
    return items.back();
}

TParam* TParams::findParam(const std::string& name) {
    for (auto& p : items)
        if (sameTextIgnoringCase(p.name, name)) return &p;
    return nullptr;
}

const TParam* TParams::findParam(const std::string& name) const {
    // Shares the non-const search; nothing is changed through the cast.
    return const_cast<TParams*>(this)->findParam(name);
}

TParam& TParams::paramByName(const std::string& name) {
    if (TParam* p = findParam(name)) return *p;
    throw EDatabaseError(formatMessage("Parameter '%s' not found", name));
}

void TParams::assignValues(const TParams& old) {
    // Parameters that old lacks keep their settings, and each name keeps this list's spelling.
    for (auto& p : items)
        if (const TParam* o = old.findParam(p.name)) {
            p.dataType = o->dataType;
            p.paramType = o->paramType;
            p.value = o->value;
            p.size = o->size;
        }
}

namespace {
bool isNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 count as name characters, so UTF-8 names stay whole.
    return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}
} // namespace

ParsedSql parseSqlMarkers(const std::string& sql) {
    ParsedSql out;
    out.text.reserve(sql.size());
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') { // literal or quoted identifier: copied untouched
            const std::size_t end = sql.find(c, i + 1);
            // An unclosed quote copies the rest of the text, so no marker after it is found.
            const std::size_t stop = end == std::string::npos ? sql.size() : end + 1;
            out.text.append(sql, i, stop - i);
            i = stop;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            // A line comment runs up to the newline, which the next step copies; markers in it
            // stay as text.
            const std::size_t end = sql.find('\n', i);
            const std::size_t stop = end == std::string::npos ? sql.size() : end;
            out.text.append(sql, i, stop - i);
            i = stop;
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == '"') {
            const std::size_t end = sql.find('"', i + 2);
            const std::size_t stop = end == std::string::npos ? sql.size() : end;
            out.names.push_back(sql.substr(i + 2, stop - i - 2));
            out.text += '?';
            i = stop == sql.size() ? stop : stop + 1;
        } else if (c == ':' && i + 1 < sql.size() && isNameChar(sql[i + 1])) {
            std::size_t j = i + 1;
            while (j < sql.size() && isNameChar(sql[j]))
                ++j;
            out.names.push_back(sql.substr(i + 1, j - i - 1));
            out.text += '?';
            i = j;
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}

TParams paramsFromSql(const std::string& sql) {
    TParams params;
    for (const auto& name : parseSqlMarkers(sql).names)
        if (!params.findParam(name)) params.add(name);
    return params;
}
