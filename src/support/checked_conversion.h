#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace lumora {

// Truncates toward zero into a 32-bit signed integer. Values beyond the range saturate at its
// ends and a value that is not a number gives 0, so the conversion is defined for every double.
constexpr std::int32_t truncate_to_int32(double x) {
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(x)) {
        return 0;
    }
    if (x <= lowest) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (x >= highest) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(x);
}

// Truncates toward zero into a 64-bit signed integer, with the same rules as truncate_to_int32.
constexpr std::int64_t truncate_to_int64(double x) {
    constexpr double lowest = -9223372036854775808.0;  // -2^63
    constexpr double beyond = 9223372036854775808.0;   // 2^63, one past the largest value
    if (std::isnan(x)) {
        return 0;
    }
    if (x <= lowest) {
        return std::numeric_limits<std::int64_t>::min();
    }
    if (x >= beyond) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(x);
}

// Truncates toward zero into a 64-bit unsigned integer: values from 2^64 on saturate at the
// largest value, and negative values and a value that is not a number give 0.
constexpr std::uint64_t truncate_to_uint64(double x) {
    constexpr double beyond = 18446744073709551616.0;  // 2^64, one past the largest value
    if (!(x > 0.0)) {
        return 0;
    }
    if (x >= beyond) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return static_cast<std::uint64_t>(x);
}

// The nearest 32-bit value to x.
constexpr std::int32_t clamp_to_int32(std::int64_t x) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(x < lowest ? lowest : (x > highest ? highest : x));
}

}  // namespace lumora
