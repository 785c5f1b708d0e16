#include "presentation/chart_axes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "optimization/run_control.h"
#include "presentation/axis_labels.h"
#include "presentation/chart_series.h"
#include "support/checked_conversion.h"

namespace lumora {

namespace {

constexpr double largest = std::numeric_limits<double>::max();

// The round spacings, 1, 2, 5 times a power of ten, from the smallest that is at least raw (a
// positive finite number) upward: a few of them. Empty when raw is below every power of ten
// among the doubles; the last ones are not finite when raw is near the largest double.
std::vector<double> round_spacings(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    std::vector<double> spacings;
    for (const double multiple : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0}) {
        if (multiple * power >= raw) {
            spacings.push_back(multiple * power);
        }
    }
    return spacings;
}

// x in its shortest form that reads back as x, powers of ten written as in 1e8.
std::string shortest_label(double x) {
    std::array<char, 64> buffer{};
    const std::to_chars_result result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), x);
    std::string text(buffer.data(), result.ptr);
    if (const std::size_t e = text.find('e'); e != std::string::npos) {
        const int exponent = std::stoi(text.substr(e + 1));
        text = text.substr(0, e) + "e" + std::to_string(exponent);
    }
    return text;
}

std::vector<axis_tick<double>> end_ticks(double low, double high) {
    std::vector<axis_tick<double>> ticks{{low, shortest_label(low)}};
    if (high != low) {
        ticks.push_back({high, shortest_label(high)});
    }
    return ticks;
}

// The ticks k * spacing for k = first ... last (whole numbers), labelled.
std::vector<axis_tick<double>> multiples(double first, double last, double spacing) {
    std::vector<double> positions;
    const std::int32_t count = truncate_to_int32(last - first) + 1;
    for (std::int32_t i = 0; i < count; ++i) {
        const double k = first + i;
        // 0 * spacing may be -0 when k is; a tick reads "0".
        positions.push_back(k == 0.0 ? 0.0 : k * spacing);
    }
    const std::vector<std::string> labels = value_labels(positions, spacing);
    std::vector<axis_tick<double>> ticks;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        ticks.push_back({positions[i], labels[i]});
    }
    return ticks;
}

// The smallest whole k with k * spacing at least x, for finite x and spacing > 0.
double first_multiple_from(double x, double spacing) {
    double k = std::ceil(x / spacing);
    if (k * spacing < x) {
        k += 1;
    }
    return k;
}

// The raw spacing that puts max_ticks ticks over low ... high; halves keep the width finite
// for any two finite ends.
double raw_spacing(double low, double high, std::int32_t max_ticks) {
    return (high / 2 - low / 2) / std::max(max_ticks - 1, 1) * 2;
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
    const std::vector<double> spacings = round_spacings(raw_spacing(low, high, max_ticks));
    const double spacing = spacings.empty() ? 0.0 : spacings.front();
    if (!std::isfinite(spacing) || spacing <= 0.0) {
        return end_ticks(low, high);
    }
    const double first = first_multiple_from(low, spacing);
    const double last = std::floor(high / spacing);
    if (!(first <= last) || last - first + 1 > std::max(max_ticks, 2)) {
        return end_ticks(low, high);
    }
    return multiples(first, last, spacing);
}

value_axis fit_value_axis(double low, double high, std::int32_t max_ticks) {
    if (low < high && std::isfinite(low) && std::isfinite(high)) {
        for (const double spacing : round_spacings(raw_spacing(low, high, max_ticks))) {
            if (!std::isfinite(spacing) || spacing <= 0.0) {
                break;
            }
            const double first = first_multiple_from(low, spacing);
            const double last = first_multiple_from(high, spacing);
            const double top = last * spacing;
            if (std::isfinite(top) && first <= last && last - first + 1 <= std::max(max_ticks, 2)) {
                return {low, top, multiples(first, last, spacing)};
            }
        }
    }
    // No round top among the doubles: the ends are the ticks.
    return {low, high, end_ticks(low, high)};
}

value_axis fit_log_axis(double low, double high, std::int32_t max_ticks) {
    if (!std::isfinite(low) || !std::isfinite(high) || !(low <= high)) {
        return {low, high, end_ticks(low, high)};
    }
    if (low == high) {
        low -= 1;
        high += 1;
    }
    // Whole decades apart; 1000 decades exceed the exponents of every double.
    for (const std::int32_t decades : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
        const std::int32_t first = truncate_to_int32(std::ceil(low / decades));
        const std::int32_t last = truncate_to_int32(std::ceil(high / decades));
        if (last - first + 1 > std::max(max_ticks, 2)) {
            continue;
        }
        std::vector<std::int32_t> exponents;
        for (std::int32_t k = first; k <= last; ++k) {
            exponents.push_back(k * decades);
        }
        const std::vector<std::string> labels = power_of_ten_labels(exponents);
        value_axis axis{low, static_cast<double>(last * decades), {}};
        for (std::size_t i = 0; i < exponents.size(); ++i) {
            axis.ticks.push_back({static_cast<double>(exponents[i]), labels[i]});
        }
        return axis;
    }
    return {low, high, end_ticks(low, high)};
}

std::vector<axis_tick<std::uint64_t>> step_ticks(std::uint64_t last_step, std::int32_t max_ticks) {
    const std::uint64_t intervals = static_cast<std::uint64_t>(std::max(max_ticks, 2)) - 1;
    // The smallest round spacing that needs no more than max_ticks ticks; 10^19, the largest
    // power of ten below 2^64, needs two for any last step.
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t spacing = 0;
    std::uint64_t power = 1;
    while (spacing == 0) {
        for (const std::uint64_t multiple : {1U, 2U, 5U}) {
            if (multiple <= most / power && last_step / (multiple * power) <= intervals) {
                spacing = multiple * power;
                break;
            }
        }
        if (spacing == 0) {
            power *= 10;
        }
    }
    std::vector<axis_tick<std::uint64_t>> ticks;
    for (std::uint64_t at = 0;; at += spacing) {
        ticks.push_back({at, {}});
        if (last_step - at < spacing) {
            break;
        }
    }
    for (axis_tick<std::uint64_t>& tick : ticks) {
        tick.label = step_label(tick.at, ticks.back().at);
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
        // The steps a run counts: the path's points after its start, as the run details and
        // the status bar count them.
        notes.push_back("sampled: " + grouped_count(values.samples().size()) + " of " +
                        grouped_count(values.count() - 1) + " steps");
    }
    if (non_finite > 0) {
        notes.push_back(grouped_count(non_finite) + (non_finite == 1
                                                         ? " value not finite, skipped"
                                                         : " values not finite, skipped"));
    }
    return notes;
}

}  // namespace lumora
