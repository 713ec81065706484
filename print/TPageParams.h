#pragma once
// Page margins and their unit. Margins are fixed-point decimals with four places, kept as a
// count of ten-thousandths, measured from the physical edge of the sheet.
#include <cstdint>

enum class TMeasureUnits { MM, Inches }; // MM measures in centimetres

struct TPageParams {
    static constexpr std::int64_t One = 10000; // 1.0000
    std::int64_t BottomMargin = 2 * One;
    std::int64_t LeftMargin = 2 * One;
    std::int64_t RightMargin = 2 * One;
    std::int64_t TopMargin = 2 * One;

    static double ToDouble(std::int64_t fixed) { return static_cast<double>(fixed) / One; }
    // Rounded to the nearest ten-thousandth, halves away from zero.
    static std::int64_t FromDouble(double value);
};
