#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "presentation/convergence_chart.h"

namespace lumora::testing {

// Whether two charts show the same: title and sense, the same samples, best-so-far line, range
// and notes, every value bit for bit (a best value before the first finite one is not a
// number, and equals itself here).
inline bool same_chart(const convergence_chart& a, const convergence_chart& b) {
    const auto same_bits = [](double x, double y) {
        return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
    };
    const auto same_sample = [&same_bits](const step_sample& x, const step_sample& y) {
        return x.step == y.step && same_bits(x.value, y.value);
    };
    const std::vector<step_sample>& sa = a.values().samples();
    const std::vector<step_sample>& sb = b.values().samples();
    return a.title() == b.title() && a.maximize() == b.maximize() &&
           a.values().count() == b.values().count() && a.values().stride() == b.values().stride() &&
           std::equal(sa.begin(), sa.end(), sb.begin(), sb.end(), same_sample) &&
           std::equal(a.best().begin(), a.best().end(), b.best().begin(), b.best().end(),
                      same_bits) &&
           same_bits(a.range().low, b.range().low) && same_bits(a.range().high, b.range().high) &&
           a.range().non_finite == b.range().non_finite && a.notes() == b.notes();
}

}  // namespace lumora::testing
