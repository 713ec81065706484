/*
 * Converts a decimal margin into fixed point with four decimal places.
 */
#include "TPageParams.h"

#include <cmath>

std::int64_t TPageParams::FromDouble(double value) {
    // For example, 1.23456 becomes 12345.6 after scaling, which rounds to 12346.
    return static_cast<std::int64_t>(std::llround(value * One));
}
