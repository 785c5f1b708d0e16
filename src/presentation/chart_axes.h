#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "presentation/step_values.h"

namespace lumora {

// The interval of the value axis: the range of the finite values, and how many values were
// skipped because they are not finite.
struct value_range {
    double low = 0.0;
    double high = 0.0;
    std::uint64_t non_finite = 0;
    bool any_finite = false;
};

// The range of the samples' finite values. A single value, or all values equal, gives an
// interval widened around it by half its magnitude (by 1 around 0), so that the line lies in
// the middle of the chart; the ends stay finite. With no finite value the interval is 0 ... 1.
value_range fit_value_range(std::span<const step_sample> samples);

// A tick mark of an axis and its label.
template <typename Position>
struct axis_tick {
    Position at{};
    std::string label;
};

// Round ticks inside low ... high: multiples of 1, 2 or 5 times a power of ten, at most
// max_ticks of them (at least 2 are asked for), labelled by value_labels. When no such spacing
// exists (the interval is too narrow or too wide for the doubles around it), the two ends are
// the ticks, each labelled with the shortest text that reads back as it.
std::vector<axis_tick<double>> value_ticks(double low, double high, std::int32_t max_ticks);

// The interval an axis spans and its ticks.
struct value_axis {
    double low = 0.0;
    double high = 1.0;
    std::vector<axis_tick<double>> ticks;
};

// A value axis from low up to the first round tick at or above high, so that its top always
// has a tick: the ticks are the multiples of the smallest round spacing (1, 2 or 5 times a power
// of ten) that puts at most max_ticks of them (at least 2) over low ... top, labelled as
// value_ticks labels them. Where the doubles hold no such top (ends not finite, low not below
// high, or a round top beyond the largest double), the axis is low ... high with the two ends
// as its ticks.
value_axis fit_value_axis(double low, double high, std::int32_t max_ticks);

// A log axis over exponents low ... high (log10 of the values shown): ticks at the powers of
// ten, every one or every 2, 5, 10, ... decades so that at most max_ticks of them (at least 2)
// fit, labelled by power_of_ten_labels; the axis reaches up to the first tick at or above high.
// Equal ends are widened by a decade on either side. Ends that are not finite, or low above
// high, give the axis low ... high with its ends as ticks.
value_axis fit_log_axis(double low, double high, std::int32_t max_ticks);

// Ticks for steps 0 ... last_step: whole multiples of 1, 2 or 5 times a power of ten, 0 the
// first, at most max_ticks of them, labelled by step_label ("500k", "1.5M" once the largest
// tick reaches 10,000).
std::vector<axis_tick<std::uint64_t>> step_ticks(std::uint64_t last_step, std::int32_t max_ticks);

// The pixels of a chart's plot region and the values its edges stand for: steps 0 ... last_step
// from the left column to the right one, values low ... high from the bottom row to the top one.
struct chart_frame {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint64_t last_step = 0;
    double low = 0.0;
    double high = 1.0;

    // The column of a step: column_of_step from the left edge.
    [[nodiscard]] std::int32_t column(std::uint64_t step) const;
    // The row of a finite value, rounded to the nearest; values outside low ... high land
    // outside the region, saturated to 32 bits.
    [[nodiscard]] std::int32_t row(double value) const;
};

// The chart's notes below its title, each a line of its own: that the path is sampled (how
// many of how many steps are shown), and how many values were skipped as not finite.
std::vector<std::string> chart_notes(const step_values& values, std::uint64_t non_finite);

}  // namespace lumora
