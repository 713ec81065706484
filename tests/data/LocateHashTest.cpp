/*
 * Tests LocateHash, which finds the records of a MemTable whose given columns equal given values.
 * matches() is the reference comparison, and hashable() says whether a hash lookup can stand in
 * for it with those value types. For hashable cases, build() followed by find() must return
 * exactly the ids that matches() accepts. worthBuilding() asks for a build only on a second
 * request in a row for the same columns, and never once the hash is built. invalidate() drops the
 * hash and starts that count over.
 */
#include "LocateHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// One record of every column kind, and a record of nulls.
std::unique_ptr<MemTable> mixedTable() {
    // Six columns of the kinds locate compares: variable and fixed text, two integer widths, a
    // decimal of scale 2 and a date.
    auto t = std::make_unique<MemTable>(std::vector<MemColumn>{{"S", TFieldType::ftString, 10},
                                                               {"F", TFieldType::ftFixedChar, 4},
                                                               {"I", TFieldType::ftInteger},
                                                               {"SI", TFieldType::ftSmallint},
                                                               {"D", TFieldType::ftBCD, 0, 15, 2},
                                                               {"FE", TFieldType::ftDate}});
    t->appendValues({TValue("12"), TValue("AB  "), TValue(std::int32_t{12}),
                     TValue(std::int32_t{-3}), TValue(TDecimal{1250, 2}),
                     TValue(TDate::fromYmd(2024, 2, 29))});
    // The second record is all nulls.
    t->appendValues({TValue(), TValue(), TValue(), TValue(), TValue(), TValue()});
    return t;
}

struct MixedCase {
    const char* name;
    int col;
    TValue value;
    bool matchesFirst; // the record of values
    bool hashable;
};

TEST(LocateHash, MixedValueTypesCompareAsLocateDefines) {
    const auto owned = mixedTable();
    const MemTable& t = *owned;
    // When the value's type differs from the column's, the comparison goes by text or by numeric
    // value, and such cases are not hashable. For example, 125 at scale 1 and 1250 at scale 2 are
    // both 12.5 and match, but an integer 12 does not match 12.50.
    const MixedCase cases[] = {
        {"text on text", 0, TValue("12"), true, true},
        {"text is exact", 0, TValue("12 "), false, true},
        {"fixed text keeps its blanks", 1, TValue("AB  "), true, true},
        {"fixed text without blanks", 1, TValue("AB"), false, true},
        {"integer on integer", 2, TValue(std::int32_t{12}), true, true},
        {"integer on small integer", 3, TValue(std::int32_t{-3}), true, true},
        {"integer on text compares the text", 0, TValue(std::int32_t{12}), true, false},
        {"text on integer compares the text", 2, TValue("12"), true, false},
        {"text on integer, other text", 2, TValue("012"), false, false},
        {"decimal of another scale", 4, TValue(TDecimal{125, 1}), true, false},
        {"decimal of another value", 4, TValue(TDecimal{1251, 2}), false, false},
        {"decimal against its text", 4, TValue("12.50"), true, false},
        {"integer on decimal", 4, TValue(std::int32_t{12}), false, false},
        {"date on date", 5, TValue(TDate::fromYmd(2024, 2, 29)), true, false},
        {"date against its text", 5, TValue("29/02/2024"), true, false},
        {"null never equals a value", 0, TValue(), false, true},
    };
    for (const MixedCase& c : cases) {
        const std::vector<int> cols{c.col};
        const std::vector<TValue> values{c.value};
        EXPECT_EQ(LocateHash::matches(t, 0, cols, values), c.matchesFirst) << c.name;
        // Record 1 holds nulls and matches only a null value, so a null does match a null here.
        EXPECT_EQ(LocateHash::matches(t, 1, cols, values), c.value.isNull()) << c.name;
        EXPECT_EQ(LocateHash::hashable(t, cols, values), c.hashable) << c.name;
        if (!c.hashable) continue;
        // Where it may be used, the hash finds exactly what the comparison finds.
        LocateHash hash;
        // The hash covers ids 0 and 1 only. Results are sorted so that the order find returns them
        // in does not matter.
        hash.build(t, cols, {0, 1});
        std::vector<std::uint32_t> expected;
        for (std::uint32_t id : {0u, 1u})
            if (LocateHash::matches(t, id, cols, values)) expected.push_back(id);
        std::vector<std::uint32_t> found = hash.find(t, values);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << c.name;
    }
}

std::unique_ptr<MemTable> codes(int n) {
    auto t = std::make_unique<MemTable>(
        std::vector<MemColumn>{{"COD", TFieldType::ftString, 15}, {"N", TFieldType::ftInteger}});
    for (int i = 0; i < n; ++i)
        t->appendValues({i % 10 == 9 ? TValue() : TValue("A" + std::to_string(i % 50)),
                         TValue(std::int32_t{i % 7})});
    return t;
}

TEST(LocateHash, CollidingHashesStillFindOnlyEqualValues) {
    const auto owned = codes(200);
    const MemTable& t = *owned;
    std::vector<std::uint32_t> ids(200);
    for (std::uint32_t i = 0; i < 200; ++i)
        ids[i] = i;
    // Every record in one probe chain (all hashes equal), and the ordinary hash.
    for (std::uint32_t mask : {0u, 0xFFFFFFFFu}) {
        // A mask of 0 puts every record in one probe chain, so find must still compare values
        // rather than trust equal hashes; 0xFFFFFFFF keeps the full hash.
        LocateHash hash(mask);
        const std::vector<int> cols{0, 1};
        hash.build(t, cols, ids);
        ASSERT_TRUE(hash.builtFor(cols));
        // builtFor needs the exact column list the hash was built on; a subset does not count.
        EXPECT_FALSE(hash.builtFor({0}));
        // The sought values cover a single match, a null code, a trailing blank that must not
        // match "A3", and a code absent from the table.
        const std::vector<std::vector<TValue>> sought = {
            {TValue("A3"), TValue(std::int32_t{3})},   {TValue("A3"), TValue(std::int32_t{4})},
            {TValue(), TValue(std::int32_t{2})},       {TValue("A3 "), TValue(std::int32_t{3})},
            {TValue("nada"), TValue(std::int32_t{0})},
        };
        for (const auto& values : sought) {
            std::vector<std::uint32_t> expected;
            for (std::uint32_t id : ids)
                if (LocateHash::matches(t, id, cols, values)) expected.push_back(id);
            std::vector<std::uint32_t> found = hash.find(t, values);
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, expected) << "mask " << mask << " " << values[0].toText();
        }
    }
}

TEST(LocateHash, BuiltOnTheSecondLocateOnTheSameColumnsAndDroppedOnChange) {
    const auto owned = codes(20);
    const MemTable& t = *owned;
    LocateHash hash;
    EXPECT_FALSE(hash.worthBuilding({0}));    // first locate: scan
    EXPECT_FALSE(hash.worthBuilding({0, 1})); // other columns: scan
    // The second request in a row on {0, 1} asks for a build.
    EXPECT_TRUE(hash.worthBuilding({0, 1}));  // same again: build
    hash.build(t, {0, 1}, {0, 1, 2});
    EXPECT_FALSE(hash.worthBuilding({0, 1})); // built already
    hash.invalidate();
    EXPECT_FALSE(hash.builtFor({0, 1}));
    // After invalidate, one more request is needed before worthBuilding asks for a build again.
    EXPECT_FALSE(hash.worthBuilding({0, 1})); // a change starts over
    EXPECT_TRUE(hash.worthBuilding({0, 1}));
}

} // namespace
