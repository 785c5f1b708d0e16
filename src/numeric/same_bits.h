#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lumora {

// Whether a and b are the same double bit for bit: -0 and +0 differ, a NaN equals itself when
// its bits do.
inline bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Whether a and b hold the same doubles bit for bit, element by element.
inline bool same_bits(std::span<const double> a, std::span<const double> b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_bits(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace lumora
