#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "presentation/step_values.h"

namespace lumora {

// The best value up to each sample: the largest for a maximum, the smallest for a minimum.
// Values that are not finite are skipped; before the first finite value the best is not a
// number, and nothing is drawn there.
std::vector<double> best_so_far(std::span<const step_sample> samples, bool maximize);

// The small amount added to every distance to the best value, so that the best value itself
// (distance 0) has a place on a log scale: the spacing of the doubles at the scale of the
// values nearest the best, 2^-52 * max(|best|, nearest), where nearest is the smallest
// distance |v - best| above 0 among the finite values; 2^-52 when both are 0, and never below
// the smallest positive double. Differences below it are rounding noise of the values around
// the best. best must be finite.
double tiny_distance(std::span<const double> values, double best);

// The distance of each value to best on a log scale: log10(|v - best| + tiny). A distance
// beyond the largest double counts as the largest double. A value that is not finite, and
// every value when best is not, gives not-a-number, which is not drawn.
std::vector<double> log_distances_to_best(std::span<const double> values, double best, double tiny);

// What one pixel column of a chart shows of a series: the lowest and highest finite values
// of the steps that fall in it, and the first and last of them in step order, by which the
// column joins its neighbours. A column without a finite value is empty.
struct column_span {
    double low = 0.0;
    double high = 0.0;
    double first = 0.0;
    double last = 0.0;
    bool empty = true;
};

// The pixel column, 0 ... width - 1, of step on a chart whose columns span steps 0 ... last_step:
// step * (width - 1) / last_step rounded down, so step 0 falls in the first column and
// last_step in the last. A width below 1 counts as 1, and last_step 0 puts everything in
// column 0.
std::int32_t column_of_step(std::uint64_t step, std::uint64_t last_step, std::int32_t width);

// The series (the values of samples, or another series over the same steps, such as
// best_so_far) column by column: each column keeps the extremes of every step in it, so a
// spike shows however long the path is. values has one entry per sample.
std::vector<column_span> column_envelope(std::span<const step_sample> samples,
                                         std::span<const double> values, std::uint64_t last_step,
                                         std::int32_t width);
// The same with each sample at a position of its own along the axis (its step, or the
// evaluations by then: chart_positions), positions 0 ... last from the first column to the last.
std::vector<column_span> column_envelope(std::span<const std::uint64_t> positions,
                                         std::span<const double> values, std::uint64_t last,
                                         std::int32_t width);

}  // namespace lumora
