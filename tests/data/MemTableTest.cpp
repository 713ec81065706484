// The record store: values survive as given, large pictures among small rows, and the memory a
// result takes stays close to its raw bytes.
#include "MemTable.h"

#include <gtest/gtest.h>

TEST(MemTable, ValuesRoundTripIncludingNullsAndLargeBlobs) {
    MemTable t({{"COD", TFieldType::ftString, 15},
                {"N", TFieldType::ftSmallint},
                {"P", TFieldType::ftBCD, 0, 15, 2},
                {"D", TFieldType::ftDate},
                {"IMG", TFieldType::ftBlob},
                {"F", TFieldType::ftFixedChar, 3}});
    const std::string big(300000, '\xAB');
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 50; ++i) {
        ids.push_back(t.appendValues(
            {TValue("A" + std::to_string(i)), TValue(std::int32_t{-i}), TValue(TDecimal{12345, 4}),
             TValue(TDate::fromYmd(2024, 2, 29)),
             TValue(TBlob{i % 10 == 0 ? big : std::string("\0x", 2)}), TValue("ab ")}));
    }
    const std::uint32_t nulls = t.appendValues({});
    for (int i = 0; i < 50; ++i) {
        const auto id = ids[static_cast<std::size_t>(i)];
        EXPECT_EQ(t.value(id, 0).asString(), "A" + std::to_string(i));
        EXPECT_EQ(t.value(id, 1).asInteger(), -i);
        EXPECT_EQ(t.value(id, 2).asDecimal().toString(), "1.23"); // kept in the column's scale
        EXPECT_EQ(t.value(id, 3).asDate().toString(), "29/02/2024");
        EXPECT_EQ(t.value(id, 4).asBlob().bytes(), i % 10 == 0 ? big : std::string("\0x", 2));
        EXPECT_EQ(t.value(id, 5).asString(), "ab ");
    }
    for (int c = 0; c < t.columnCount(); ++c)
        EXPECT_TRUE(t.value(nulls, c).isNull());
    t.replaceValues(ids[3], {TValue("Z"), TValue()});
    EXPECT_EQ(t.value(ids[3], 0).asString(), "Z");
    EXPECT_TRUE(t.value(ids[3], 1).isNull());
    t.remove(ids[4]);
    EXPECT_FALSE(t.alive(ids[4]));
    EXPECT_EQ(t.liveCount(), 50u);
}

TEST(MemTable, AResultTakesLittleMoreThanItsRawBytes) {
    MemTable t({{"ARTI_COD", TFieldType::ftString, 15}, {"ARTI_DES", TFieldType::ftString, 60}});
    MemTable::RowBuilder row(t);
    std::size_t raw = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        const std::string cod = "PIN" + std::to_string(1000000 + i);
        const std::string des = "Tornillo galvanizado de acero " + std::to_string(i % 97);
        row.setText(0, cod);
        row.setText(1, des);
        row.append();
        raw += cod.size() + des.size();
    }
    // Per row: a null bitmap byte, two 2-byte lengths and the 8-byte record slot.
    EXPECT_LE(t.bytesReserved(), raw + static_cast<std::size_t>(n) * 16 + (2u << 20));
}

// A picture is not copied into the table: the record keeps the buffer it was given, hands the
// same buffer out, and lets it go when the record changes or goes.
TEST(MemTable, LargeBlobIsHeldOnceAndReleasedWithItsRecord) {
    MemTable t({{"COD", TFieldType::ftString, 15},
                {"IMG", TFieldType::ftBlob},
                {"N", TFieldType::ftInteger}});
    const TBlob picture{std::string(1u << 20, '\x5A')};
    const TBlob small{std::string("chico")};
    const auto id = t.appendValues({TValue("A"), TValue(picture), TValue(std::int32_t{7})});
    const auto other = t.appendValues({TValue("B"), TValue(small), TValue(std::int32_t{8})});
    EXPECT_EQ(picture.shared().use_count(), 2);
    EXPECT_EQ(t.value(id, 1).asBlob().shared(), picture.shared());
    EXPECT_EQ(t.text(id, 1).data(), picture.bytes().data());
    EXPECT_EQ(t.value(id, 2).asInteger(), 7); // the columns after it are read right
    EXPECT_EQ(t.value(other, 1).asBlob().bytes(), "chico");
    EXPECT_EQ(t.value(other, 2).asInteger(), 8);

    t.replaceValues(id, {TValue("A"), TValue(), TValue(std::int32_t{9})});
    EXPECT_EQ(picture.shared().use_count(), 1);
    EXPECT_TRUE(t.value(id, 1).isNull());
    EXPECT_EQ(t.value(id, 2).asInteger(), 9);

    const auto again = t.appendValues({TValue("C"), TValue(picture), TValue()});
    EXPECT_EQ(picture.shared().use_count(), 2);
    t.remove(again);
    EXPECT_EQ(picture.shared().use_count(), 1);
    t.appendValues({TValue("D"), TValue(picture), TValue()});
    t.clear();
    EXPECT_EQ(picture.shared().use_count(), 1);
}
