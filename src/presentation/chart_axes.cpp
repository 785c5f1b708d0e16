#include "presentation/chart_axes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "optimization/run_control.h"
#include "presentation/chart_series.h"
#include "support/checked_conversion.h"

namespace lumora {

namespace {

constexpr double largest = std::numeric_limits<double>::max();

// The smallest of 1, 2, 5 times a power of ten that is at least raw (a positive finite
// number); not finite or 0 when there is none among the doubles.
double round_spacing(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double multiple : {1.0, 2.0, 5.0, 10.0}) {
        if (multiple * power >= raw) {
            return multiple * power;
        }
    }
    return 10.0 * power;
}

std::string general_text(double x, int precision) {
    std::array<char, 64> buffer{};
    const std::to_chars_result result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                      x, std::chars_format::general, precision);
    return {buffer.data(), result.ptr};
}

// The decimal exponent of a positive finite x: 0.05 gives -2, 300 gives 2.
int decimal_exponent(double x) {
    return truncate_to_int32(std::floor(std::log10(x)));
}

std::vector<axis_tick<double>> end_ticks(double low, double high) {
    std::vector<axis_tick<double>> ticks{{low, general_text(low, 17)}};
    if (high != low) {
        ticks.push_back({high, general_text(high, 17)});
    }
    return ticks;
}

}  // namespace

value_range fit_value_range(std::span<const step_sample> samples) {
    value_range range;
    for (const step_sample& sample : samples) {
        const double v = sample.value;
        if (!std::isfinite(v)) {
            ++range.non_finite;
        } else if (!range.any_finite) {
            range.low = v;
            range.high = v;
            range.any_finite = true;
        } else {
            range.low = std::min(range.low, v);
            range.high = std::max(range.high, v);
        }
    }
    if (!range.any_finite) {
        range.low = 0.0;
        range.high = 1.0;
    } else if (range.low == range.high) {
        const double v = range.low;
        const double widening = v == 0.0 ? 1.0 : std::abs(v) / 2;
        range.low = std::max(v - widening, -largest);
        range.high = std::min(v + widening, largest);
        // Half the smallest subnormal is 0: widen by 1 instead.
        if (range.low == range.high) {
            range.low = v - 1.0;
            range.high = v + 1.0;
        }
    }
    return range;
}

std::vector<axis_tick<double>> value_ticks(double low, double high, std::int32_t max_ticks) {
    if (!(low < high) || !std::isfinite(low) || !std::isfinite(high)) {
        return end_ticks(low, high);
    }
    // Halves keep the width finite for any two finite ends.
    const double half_width = high / 2 - low / 2;
    const double spacing = round_spacing(half_width / std::max(max_ticks - 1, 1) * 2);
    if (!std::isfinite(spacing) || spacing <= 0.0) {
        return end_ticks(low, high);
    }
    const double first = std::ceil(low / spacing);
    const double last = std::floor(high / spacing);
    if (!(first <= last) || last - first + 1 > std::max(max_ticks, 2)) {
        return end_ticks(low, high);
    }
    // Enough digits to tell neighbours apart; below a million, whole numbers in full.
    const int magnitude = decimal_exponent(std::max(std::abs(low), std::abs(high)));
    const int distinct = magnitude - decimal_exponent(spacing) + 1;
    const int precision =
        std::clamp(magnitude < 6 ? std::max(distinct, magnitude + 1) : distinct, 1, 17);
    std::vector<axis_tick<double>> ticks;
    const std::int32_t count = truncate_to_int32(last - first) + 1;
    for (std::int32_t i = 0; i < count; ++i) {
        const double k = first + i;
        // 0 * spacing may be -0 when k is; a tick reads "0".
        const double at = k == 0.0 ? 0.0 : k * spacing;
        ticks.push_back({at, general_text(at, precision)});
    }
    return ticks;
}

std::vector<axis_tick<std::uint64_t>> step_ticks(std::uint64_t last_step, std::int32_t max_ticks) {
    const std::uint64_t intervals = static_cast<std::uint64_t>(std::max(max_ticks, 2)) - 1;
    // The smallest round spacing that needs no more than max_ticks ticks.
    std::uint64_t spacing = 1;
    for (std::uint64_t power = 1;; power *= 10) {
        bool found = false;
        for (const std::uint64_t multiple : {1U, 2U, 5U}) {
            spacing = multiple * power;
            if (last_step / spacing <= intervals) {
                found = true;
                break;
            }
        }
        if (found || power > std::numeric_limits<std::uint64_t>::max() / 100) {
            break;
        }
    }
    std::vector<axis_tick<std::uint64_t>> ticks;
    for (std::uint64_t at = 0;; at += spacing) {
        ticks.push_back({at, std::to_string(at)});
        if (last_step - at < spacing) {
            break;
        }
    }
    return ticks;
}

std::int32_t chart_frame::column(std::uint64_t step) const {
    return clamp_to_int32(std::int64_t{left} + column_of_step(step, last_step, width));
}

std::int32_t chart_frame::row(double value) const {
    const double fraction = (value / 2 - low / 2) / (high / 2 - low / 2);
    const std::int32_t lift =
        truncate_to_int32(std::round(fraction * static_cast<double>(height - 1)));
    return clamp_to_int32(std::int64_t{top} + (height - 1) - lift);
}

std::vector<std::string> chart_notes(const step_values& values, std::uint64_t non_finite) {
    std::vector<std::string> notes;
    if (values.sampled()) {
        notes.push_back("sampled: " + grouped_count(values.samples().size()) + " of " +
                        grouped_count(values.count()) + " steps");
    }
    if (non_finite > 0) {
        notes.push_back(grouped_count(non_finite) + (non_finite == 1
                                                         ? " value not finite, skipped"
                                                         : " values not finite, skipped"));
    }
    return notes;
}

}  // namespace lumora
