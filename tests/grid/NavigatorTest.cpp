// The record navigator: width rule, enabled buttons, actions, hints.
#include "GridFixture.h"
#include "TDBNavigator.h"

#include <gtest/gtest.h>
#include <numeric>

// Aligned navigators must split the whole width among the buttons; the expected vectors show where
// the leftover pixels land for each remainder, e.g. 103 over 4 gives a share of 25 with 3 pixels
// left over.
TEST(Navigator, WidthRuleSpreadsLeftOverPixels) {
    struct Case {
        int width, count;
        bool aligned;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {100, 4, true, {25, 25, 25, 25}},
        {103, 4, true, {26, 25, 26, 26}},  // L=3, c=2: -1 +, 0, -3 +, -2 +
        {101, 4, true, {25, 25, 26, 25}},  // L=1, c=2: 1, 0, -1 +, 2
        {102, 4, true, {25, 26, 25, 26}},  // L=2, c=2: 0, -2 +, 0, -2 +
        {169, 4, true, {42, 42, 43, 42}},  // the found-documents group box
        {103, 4, false, {25, 25, 25, 25}}, // a free navigator shrinks to 4*25
    };
    for (const auto& c : cases) {
        const auto w = TDBNavigator::ButtonWidths(c.width, c.count, c.aligned);
        // Only an aligned navigator is checked against its width: the unaligned case uses 4*25 =
        // 100 of its 103 pixels.
        if (c.aligned) {
            EXPECT_EQ(std::accumulate(w.begin(), w.end(), 0), c.width) << c.width;
        }
        EXPECT_EQ(w, c.expected) << c.width;
    }
}

TEST(Navigator, EnabledByPositionAndActions) {
    Missing m(3);
    std::unique_ptr<TDBNavigator> nav(CreateDBNavigator("DBNavigator2", &m.ds, nullptr));
    nav->resize(169, 20);
    EXPECT_EQ(nav->focusPolicy(), Qt::NoFocus);
    // At 169 pixels the insert button has no rectangle, and the last button ends on pixel 168, the
    // widget's right edge.
    EXPECT_TRUE(nav->ButtonRect(nbInsert).isEmpty());
    EXPECT_EQ(nav->ButtonRect(nbLast).right(), 168);

    // Enabled state of the four moving buttons, in first, prior, next, last order.
    auto states = [&] {
        return std::vector<bool>{nav->ButtonEnabled(nbFirst), nav->ButtonEnabled(nbPrior),
                                 nav->ButtonEnabled(nbNext), nav->ButtonEnabled(nbLast)};
    };
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true}));
    nav->BtnClick(nbNext);
    EXPECT_EQ(m.cds.recNo(), 2);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
    nav->BtnClick(nbLast);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, false, false}));
    nav->BtnClick(nbPrior);
    EXPECT_EQ(m.cds.recNo(), 2);
    nav->BtnClick(nbFirst);
    EXPECT_EQ(m.cds.recNo(), 1);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true}));

    // An empty record set, a closed one and a disabled navigator all leave every moving button
    // disabled.
    m.cds.emptyDataSet();
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false}));
    m.cds.close();
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false}));
    m.cds.createDataSet();
    nav->setEnabled(false);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false}));
}

TEST(Navigator, BuiltInHintsUnlessReplaced) {
    TDBNavigator nav;
    EXPECT_EQ(nav.Hint(nbFirst), "First record");
    EXPECT_EQ(nav.Hint(nbPost), "Post edit");
    EXPECT_EQ(nav.Hint(nbRefresh), "Refresh data");
    // Hints replace the built-in texts by position, and an empty entry keeps the built-in one.
    nav.Hints = QStringList{"", "Anterior"};
    EXPECT_EQ(nav.Hint(nbFirst), "First record");
    EXPECT_EQ(nav.Hint(nbPrior), "Anterior");
    EXPECT_FALSE(nav.ShowHint);
}
