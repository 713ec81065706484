/*
 * Decimals print every digit of their scale and compare by value, dates count days from 17 Nov
 * 1858 and convert back to year, month and day, and a null value's text is empty.
 */
#include "Value.h"

#include <gtest/gtest.h>

TEST(Value, DecimalTextKeepsAllDecimals) {
    EXPECT_EQ(TDecimal({123450, 2}).toString(), "1234.50");
    EXPECT_EQ(TDecimal({-5, 4}).toString(), "-0.0005");
    EXPECT_EQ(TDecimal({7, 0}).toString(), "7");
    // 150 at scale 2 and 15000 at scale 4 are both 1.5, so equality ignores the scale.
    EXPECT_TRUE((TDecimal{150, 2} == TDecimal{15000, 4}));
}

TEST(Value, DateRoundTripsThroughDayCount) {
    EXPECT_EQ(TDate::fromYmd(1858, 11, 17).days, 0);
    EXPECT_EQ(TDate::fromYmd(2000, 1, 1).days, 51544);
    int y, m, d;
    TDate{51544}.toYmd(y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20000101);
    EXPECT_EQ(TDate::fromYmd(2026, 12, 12).toString(), "12/12/2026");
}

TEST(Value, TextOfNullIsEmpty) {
    EXPECT_EQ(TValue().toText(), "");
    EXPECT_EQ(TValue(42).toText(), "42");
    EXPECT_EQ(TValue("A1").toText(), "A1");
}
