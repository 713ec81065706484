#include "RecordOrder.h"

#include "MemTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::uint32_t> byKeyThenHeld(const MemTable& t, const std::vector<std::uint32_t>& held,
                                         const std::vector<SortKey::Part>& parts) {
    SortKey key(t, parts);
    std::vector<std::uint32_t> expected = held;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return key.key(a) < key.key(b); });
    return expected;
}

void expectPositionsAgree(const RecordOrder& o) {
    for (int p = 0; p < o.count(); ++p)
        ASSERT_EQ(o.positionOf(o.at(p)), static_cast<std::uint32_t>(p)) << "position " << p;
    for (std::size_t p = 0; p < o.held().size(); ++p)
        ASSERT_EQ(o.heldPositionOf(o.held()[p]), p);
}

// Texts that share long beginnings and repeat whole, so the key sort has to refine ties
// several times over 8-byte steps; an integer breaks some of them.
std::unique_ptr<MemTable> manyRecords() {
    auto t = std::make_unique<MemTable>(
        std::vector<MemColumn>{{"DES", TFieldType::ftString, 60}, {"N", TFieldType::ftInteger}});
    const char* stems[] = {"TORNILLO HEXAGONAL ",
                           "TORNILLO HEXAGONAL INOX ",
                           "tornillo",
                           "Tuerca",
                           "árbol",
                           "ARBOL",
                           ""};
    for (int i = 0; i < 300; ++i) {
        const std::string des = std::string(stems[i % 7]) + (i % 3 ? std::to_string(i % 11) : "");
        t->appendValues({i % 17 == 0 ? TValue() : TValue(des), TValue(std::int32_t{i % 5})});
    }
    return t;
}

TEST(RecordOrder, IndexSortsByKeyAndKeepsTheOrderHeldForTies) {
    const auto owned = manyRecords();
    MemTable& t = *owned;
    t.remove(4);
    t.remove(100);
    RecordOrder o;
    o.reset(t);
    ASSERT_EQ(o.count(), 298);
    EXPECT_EQ(o.positionOf(4), RecordOrder::kNone);
    expectPositionsAgree(o);

    const std::vector<std::vector<SortKey::Part>> cases = {
        {{0, false}}, {{0, true}}, {{1, false}, {0, true}}, {{1, true}}};
    for (const auto& parts : cases) {
        o.buildIndex(t, parts);
        ASSERT_TRUE(o.indexed());
        EXPECT_EQ(o.order(), byKeyThenHeld(t, o.held(), parts));
        expectPositionsAgree(o);
    }
    o.dropIndex();
    EXPECT_EQ(o.order(), o.held());
}

TEST(RecordOrder, InsertEraseAndPlaceKeepBothOrdersAndPositions) {
    MemTable t({{"COD", TFieldType::ftString, 10}});
    for (const char* c : {"B", "D", "A", "C"})
        t.appendValues({TValue(c)});
    RecordOrder o;
    o.reset(t);
    o.buildIndex(t, {{0, false}});
    EXPECT_EQ(o.order(), (std::vector<std::uint32_t>{2, 0, 3, 1})); // A B C D

    // A new record shows where it was inserted until it is placed.
    const std::uint32_t id = t.appendValues({TValue("BB")});
    o.insert(id, 1, 0);
    EXPECT_EQ(o.held(), (std::vector<std::uint32_t>{0, 4, 1, 2, 3}));
    EXPECT_EQ(o.order(), (std::vector<std::uint32_t>{4, 2, 0, 3, 1}));
    expectPositionsAgree(o);
    EXPECT_EQ(o.place(id), 2u); // A B BB C D
    EXPECT_EQ(o.order(), (std::vector<std::uint32_t>{2, 0, 4, 3, 1}));
    expectPositionsAgree(o);

    // A changed key moves; among equal keys the order held decides (1 is held before 2).
    t.replaceValues(1, {TValue("A")});
    EXPECT_EQ(o.place(1), 0u);
    EXPECT_EQ(o.order(), (std::vector<std::uint32_t>{1, 2, 0, 4, 3}));
    expectPositionsAgree(o);

    o.erase(0);
    t.remove(0);
    EXPECT_EQ(o.held(), (std::vector<std::uint32_t>{4, 1, 2, 3}));
    EXPECT_EQ(o.order(), (std::vector<std::uint32_t>{1, 2, 4, 3}));
    EXPECT_EQ(o.positionOf(0), RecordOrder::kNone);
    expectPositionsAgree(o);

    // Without an index the shown position is the held one.
    o.dropIndex();
    const std::uint32_t last = t.appendValues({TValue("Z")});
    o.insert(last, 4, 99);
    EXPECT_EQ(o.order(), (std::vector<std::uint32_t>{4, 1, 2, 3, last}));
    expectPositionsAgree(o);
}

} // namespace
