/*
 * Checks the conversions from double to 32-bit signed and 64-bit unsigned integers on values where
 * a plain cast would be undefined: NaN, infinities and numbers out of range. Each test runs a
 * table of inputs and expected results, with ordinary values beside the limits.
 */
#include "support/checked_conversion.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumora {
namespace {

TEST(TruncateToInt32, TruncatesTowardZeroSaturatesAndMapsNanToZero) {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    // -2147483647.9 loses its fraction and gives one above the lowest value, so it shows
    // truncation and not saturation.
    const struct {
        double x;
        std::int32_t expected;
    } cases[] = {
        {99.9, 99},
        {-99.9, -99},
        {1e8, 100000000},
        {0.0, 0},
        {2147483647.5, highest},
        {1e300, highest},
        {std::numeric_limits<double>::infinity(), highest},
        {-2147483648.9, lowest},
        {-std::numeric_limits<double>::infinity(), lowest},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-2147483647.9, -2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(truncate_to_int32(c.x), c.expected) << c.x;
    }
}

TEST(TruncateToUint64, TruncatesTowardZeroSaturatesAndMapsNegativeAndNanToZero) {
    constexpr std::uint64_t highest = std::numeric_limits<std::uint64_t>::max();
    // The highest result, 2^64 - 1, has no double of its own and rounds to 2^64, which is why 2^64
    // is the first input that saturates and the double just below it must still convert exactly.
    const struct {
        double x;
        std::uint64_t expected;
    } cases[] = {
        {1e6, 1000000},
        {99.9, 99},
        {0.5, 0},
        {0.0, 0},
        {-0.0, 0},
        {-1.0, 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {9007199254740993.0, 9007199254740992},             // the double nearest to 2^53 + 1
        {18446744073709549568.0, 18446744073709549568ULL},  // the largest double below 2^64
        {18446744073709551616.0, highest},
        {std::numeric_limits<double>::infinity(), highest},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(truncate_to_uint64(c.x), c.expected) << c.x;
    }
}

}  // namespace
}  // namespace lumora
