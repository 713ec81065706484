/*
 * Tests turning ":NAME" markers in SQL into "?" placeholders, building a parameter list from SQL,
 * and looking parameters up by name without regard to case.
 */
#include "Params.h"
#include "DatabaseError.h"

#include <gtest/gtest.h>

TEST(Params, MarkersBecomeQuestionMarks) {
    const auto parsed = parseSqlMarkers("SELECT * FROM ARTICULO WHERE ARTI_COD = :COD");
    EXPECT_EQ(parsed.text, "SELECT * FROM ARTICULO WHERE ARTI_COD = ?");
    ASSERT_EQ(parsed.names.size(), 1u);
    EXPECT_EQ(parsed.names[0], "COD");
}

TEST(Params, MarkersInsideLiteralsAreText) {
    // Markers inside single-quoted literals and double-quoted names stay as text; only the two
    // outside them become placeholders.
    const auto parsed = parseSqlMarkers("select ':X', \"A:B\" from t where a = :A and b = :B1");
    EXPECT_EQ(parsed.text, "select ':X', \"A:B\" from t where a = ? and b = ?");
    EXPECT_EQ(parsed.names, (std::vector<std::string>{"A", "B1"}));
}

TEST(Params, ListHasOneEntryPerNameInOrder) {
    // :B and :b are one parameter, so the list keeps the first spelling and holds two entries, B
    // and a.
    const TParams p = paramsFromSql("select * from t where a = :B or c = :a or d = :b");
    ASSERT_EQ(p.count(), 2);
    EXPECT_EQ(p.items[0].name, "B");
    EXPECT_EQ(p.items[1].name, "a");
}

TEST(Params, LookupIgnoresCaseAndMissingNameFails) {
    TParams p;
    p.add("COD");
    // setAsString sets the value and also sets the data type to ftString.
    p.paramByName("cod").setAsString("123");
    EXPECT_EQ(p.items[0].value.asString(), "123");
    EXPECT_EQ(p.items[0].dataType, TFieldType::ftString);
    try {
        p.paramByName("NADA");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Parameter 'NADA' not found");
    }
}
