#pragma once
// Parameters of queries and record sets, and the reading of ":NAME" markers from SQL text.
#include "Value.h"

#include <string>
#include <vector>

enum class TParamType { ptUnknown, ptInput, ptOutput };

struct TParam {
    std::string name;
    TFieldType dataType = TFieldType::ftUnknown; // none until a value is given
    TParamType paramType = TParamType::ptUnknown;
    TValue value; // null until set
    int size = 0;

    // Setting a string value makes the parameter a string one.
    void setAsString(const std::string& s) {
        value = TValue(s);
        dataType = TFieldType::ftString;
    }
    void setAsInteger(std::int32_t i) {
        value = TValue(i);
        dataType = TFieldType::ftInteger;
    }
    friend bool operator==(const TParam&, const TParam&) = default;
};

class TParams {
  public:
    std::vector<TParam> items;

    int count() const { return static_cast<int>(items.size()); }
    void clear() { items.clear(); }
    TParam& add(const std::string& name, TFieldType type = TFieldType::ftUnknown,
                TParamType direction = TParamType::ptUnknown);
    // Lookup ignores case; findParam gives null when absent.
    TParam* findParam(const std::string& name);
    const TParam* findParam(const std::string& name) const;
    // Fails with "Parameter '%s' not found".
    TParam& paramByName(const std::string& name);
    // Values of same-named parameters of `old` are carried into this list.
    void assignValues(const TParams& old);

    friend bool operator==(const TParams&, const TParams&) = default;
};

bool sameTextIgnoringCase(const std::string& a, const std::string& b); // ASCII letters only

struct ParsedSql {
    std::string text;               // markers replaced by "?"
    std::vector<std::string> names; // marker names in order of appearance (repeats kept)
};

// Finds ":NAME" markers outside quoted literals and identifiers. A name is letters, digits,
// '_' and '$', or a double-quoted name after the colon.
ParsedSql parseSqlMarkers(const std::string& sql);

// Parameter list of a text: one parameter per distinct name, in order of first appearance.
TParams paramsFromSql(const std::string& sql);
