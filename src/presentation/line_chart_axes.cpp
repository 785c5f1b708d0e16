/*
 * Turns the wished ends of an axis and the extent of its data into final ends and labelled ticks.
 * fit_chart_axis first settles the ends, pulling equal ones apart, then tries ever wider tick
 * spacings until the ticks fit the allowed number, and takes the ends themselves as ticks when
 * none does. Everything after axis_units works in axis units, so on a log axis the numbers are
 * exponents. NaN marks a value the axis cannot show; given ends and extents both drop it.
 */
#include "presentation/line_chart_axes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "presentation/axis_labels.h"
#include "support/checked_conversion.h"

namespace lumora {

namespace {

// Widened ends are clamped to this, since half as much again of a very large end would be
// infinite.
constexpr double largest = std::numeric_limits<double>::max();

// The ends of an axis in its units, and which of them follow the data.
struct axis_ends {
    double low = 0.0;
    double high = 1.0;
    bool free_low = true;
    bool free_high = true;
};

// An end the axis cannot show, such as 0 on a log axis, comes back empty, so ends_of handles it
// like one that was not given.
std::optional<double> given_end(const line_chart_axis& axis, const std::optional<double>& end) {
    if (!end) {
        return std::nullopt;
    }
    const double units = axis_units(axis.scale, *end);
    return std::isnan(units) ? std::nullopt : std::optional<double>(units);
}

// Equal ends apart: by half their magnitude (by 1 around 0, or where half is lost to
// rounding) on a linear axis, by a decade on a log axis; only the free ends move, unless
// both are given.
void widen(axis_ends& ends, axis_scale scale) {
    // The ends are equal on entry, so low stands for both. Linear ends 8 ... 8 become 4 ... 12
    // when both are free, and 8 ... 12 when low is given.
    const double v = ends.low;
    double widening = 1.0;
    if (scale == axis_scale::linear && v != 0.0 && v - std::abs(v) / 2 != v) {
        widening = std::abs(v) / 2;
    }
    const bool both_given = !ends.free_low && !ends.free_high;
    if (ends.free_low || both_given) {
        ends.low = std::max(v - widening, -largest);
    }
    if (ends.free_high || both_given) {
        ends.high = std::min(v + widening, largest);
    }
}

axis_ends ends_of(const line_chart_axis& axis, const axis_extent& extent) {
    const std::optional<double> low = given_end(axis, axis.low);
    const std::optional<double> high = given_end(axis, axis.high);
    axis_ends ends;
    ends.free_low = !low;
    ends.free_high = !high;
    if (low && high) {
        ends.low = std::min(*low, *high);
        ends.high = std::max(*low, *high);
    } else if (extent.any) {
        // A free end must not cross the given one. With data 3 ... 7 and low given as 10, high
        // becomes 10 too, and widen then moves it to 15.
        ends.low = low.value_or(std::min(extent.low, high.value_or(extent.low)));
        ends.high = high.value_or(std::max(extent.high, low.value_or(extent.high)));
    } else {
        // Without data a single given end gets a span of one unit, which is one decade on a log
        // axis.
        ends.low = low.value_or(high ? *high - 1.0 : 0.0);
        ends.high = high.value_or(low ? *low + 1.0 : 1.0);
    }
    if (ends.low == ends.high) {
        widen(ends, axis.scale);
    }
    return ends;
}

// Three significant digits: 1234.5 reads "1.23e+03". to_chars writes no terminating null, so the
// text is cut at result.ptr.
std::string short_value_text(double x) {
    std::array<char, 32> buffer{};
    const std::to_chars_result result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                      x, std::chars_format::general, 3);
    return {buffer.data(), result.ptr};
}

// The ends themselves as the ticks, labelled with their values.
chart_axis_layout end_ticks(axis_scale scale, double low, double high) {
    chart_axis_layout layout{
        .scale = scale, .low = low, .high = high, .ticks = {}, .minor_ticks = {}};
    for (const double at : {low, high}) {
        const double value = scale == axis_scale::log10 ? std::pow(10.0, at) : at;
        layout.ticks.push_back({at, short_value_text(value)});
        if (low == high) {
            break;
        }
    }
    return layout;
}

// Takes the first spacing, from the smallest up, that is at least raw and whose ticks fit. For
// free ends 0 ... 7 and 5 ticks raw is 1.75, so the spacing is 2, the ticks are 0, 2, 4, 6, 8 and
// the high end moves to 8.
std::optional<chart_axis_layout> linear_ticks(const axis_ends& ends, std::int32_t max_ticks) {
    // Halving each end before subtracting keeps a span wider than the largest double from
    // overflowing at this step.
    const double raw = (ends.high / 2 - ends.low / 2) / (max_ticks - 1) * 2;
    if (!(raw > 0.0) || !std::isfinite(raw)) {
        return std::nullopt;
    }
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // A multiple of 10 already covers raw; 20 and 50 help when rounding the ends outwards adds a
    // tick too many. Free ends -1 ... 1 with 2 ticks fail at every spacing, as the multiples -1, 0
    // and 1 are three, and the caller falls back to the ends.
    for (const double multiple : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
        const double spacing = multiple * power;
        if (spacing < raw) {
            continue;
        }
        if (!std::isfinite(spacing) || spacing <= 0.0) {
            break;
        }
        // The multiples k * spacing from the first at or outside a free end (inside a given
        // one) to the last.
        double first =
            ends.free_low ? std::floor(ends.low / spacing) : std::ceil(ends.low / spacing);
        double last =
            ends.free_high ? std::ceil(ends.high / spacing) : std::floor(ends.high / spacing);
        // The division above is rounded and can put first or last one step off. Multiplying back
        // reveals that, and the step of 1 restores the rule that free ends enclose the data and
        // given ends enclose the ticks.
        first += ends.free_low ? (first * spacing > ends.low ? -1 : 0)
                               : (first * spacing < ends.low ? 1 : 0);
        last += ends.free_high ? (last * spacing < ends.high ? 1 : 0)
                               : (last * spacing > ends.high ? -1 : 0);
        // Given ends may have no multiple between them: 2.1 ... 2.9 at spacing 1 has first 3 and
        // last 2. Written as a negation, the test turns away NaN as well.
        if (!(first <= last) || last - first + 1 > max_ticks) {
            continue;
        }
        // Counted in whole numbers: beyond 2^53 adding 1 to first may change nothing.
        std::vector<double> positions;
        const std::int32_t count = truncate_to_int32(last - first) + 1;
        for (std::int32_t i = 0; i < count; ++i) {
            const double k = first + i;
            // 0 * spacing may be -0; a tick reads "0".
            positions.push_back(k == 0.0 ? 0.0 : k * spacing);
        }
        const double low = ends.free_low ? positions.front() : ends.low;
        const double high = ends.free_high ? positions.back() : ends.high;
        // Far from 0 neighbouring multiples can round to the same double, so the positions must be
        // strictly rising or a wider spacing is tried.
        const bool distinct =
            std::ranges::adjacent_find(positions, std::greater_equal<>()) == positions.end();
        if (!std::isfinite(low) || !std::isfinite(high) || !distinct) {
            continue;
        }
        const std::vector<std::string> labels = value_labels(positions, spacing);
        chart_axis_layout layout{
            .scale = axis_scale::linear, .low = low, .high = high, .ticks = {}, .minor_ticks = {}};
        for (std::size_t i = 0; i < positions.size(); ++i) {
            layout.ticks.push_back({positions[i], labels[i]});
        }
        return layout;
    }
    return std::nullopt;
}

// The unlabelled ticks at m * 10^k, m = 2 ... 9, inside low ... high.
std::vector<double> minor_log_ticks(double low, double high) {
    std::vector<double> ticks;
    const std::int32_t first = truncate_to_int32(std::floor(low));
    const std::int32_t last = truncate_to_int32(std::ceil(high));
    for (std::int32_t k = first; k <= last; ++k) {
        for (std::int32_t m = 2; m <= 9; ++m) {
            // 20 lies at 1 + 0.301 = 1.301. Given ends may fall inside a decade, so the loops
            // cover the whole decades around them and the test below cuts off the rest.
            const double at = k + std::log10(m);
            if (low <= at && at <= high) {
                ticks.push_back(at);
            }
        }
    }
    return ticks;
}

std::optional<chart_axis_layout> log_ticks(axis_ends ends, std::int32_t max_ticks) {
    // The exponents of doubles lie within -324 ... 309: whole decades are exact.
    if (ends.free_low) {
        ends.low = std::floor(ends.low);
    }
    if (ends.free_high) {
        ends.high = std::ceil(ends.high);
    }
    constexpr std::int32_t most_minor_decades = 12;
    // Exponents -2 ... 2 need five ticks at every decade. If only 4 are allowed, the step of 2
    // gives first = -1 and last = 1, so the ticks stand at -2, 0 and 2.
    for (const std::int32_t decades : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
        const std::int32_t first = truncate_to_int32(std::ceil(ends.low / decades));
        const std::int32_t last = truncate_to_int32(std::floor(ends.high / decades));
        if (last < first || last - first + 1 > max_ticks) {
            continue;
        }
        std::vector<std::int32_t> exponents;
        for (std::int32_t k = first; k <= last; ++k) {
            exponents.push_back(k * decades);
        }
        const std::vector<std::string> labels = power_of_ten_labels(exponents);
        chart_axis_layout layout{.scale = axis_scale::log10,
                                 .low = ends.low,
                                 .high = ends.high,
                                 .ticks = {},
                                 .minor_ticks = {}};
        for (std::size_t i = 0; i < exponents.size(); ++i) {
            layout.ticks.push_back({static_cast<double>(exponents[i]), labels[i]});
        }
        // Minor ticks are made only where each decade has a labelled tick of its own, and for at
        // most 12 decades, as every decade adds eight.
        if (decades == 1 && ends.high - ends.low <= most_minor_decades) {
            layout.minor_ticks = minor_log_ticks(ends.low, ends.high);
        }
        return layout;
    }
    // Reached, for example, with the given ends 2 and 8: no whole exponent lies between 0.301 and
    // 0.903, so the caller labels the ends "2" and "8".
    return std::nullopt;
}

}  // namespace

double axis_units(axis_scale scale, double value) {
    // Infinite values become NaN too, so callers need a single isnan test.
    if (!std::isfinite(value)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (scale == axis_scale::linear) {
        return value;
    }
    return value > 0.0 ? std::log10(value) : std::numeric_limits<double>::quiet_NaN();
}

void axis_extent::take(double units) {
    if (std::isnan(units)) {
        return;
    }
    // Without any, the initial 0 would count as a value and stretch the extent of data 5 ... 7
    // down to 0.
    low = any ? std::min(low, units) : units;
    high = any ? std::max(high, units) : units;
    any = true;
}

double chart_axis_layout::fraction(double units) const {
    // The ends must differ. Each term is halved because high - low may overflow for ends of
    // opposite sign near the largest double; the halves cancel in the quotient.
    const double along = (units / 2 - low / 2) / (high / 2 - low / 2);
    return reversed ? 1.0 - along : along;
}

chart_axis_layout fit_chart_axis(const line_chart_axis& axis, const axis_extent& extent,
                                 std::int32_t max_ticks) {
    const axis_ends ends = ends_of(axis, extent);
    // linear_ticks divides by max_ticks - 1, so a single tick would leave it no finite spacing.
    max_ticks = std::max(max_ticks, 2);
    std::optional<chart_axis_layout> layout = axis.scale == axis_scale::linear
                                                  ? linear_ticks(ends, max_ticks)
                                                  : log_ticks(ends, max_ticks);
    chart_axis_layout fitted =
        layout ? std::move(*layout) : end_ticks(axis.scale, ends.low, ends.high);
    // The tick makers know nothing of the direction; it is set here for their result and the
    // fallback alike, and acts only through fraction.
    fitted.reversed = axis.reversed;
    return fitted;
}

}  // namespace lumora
