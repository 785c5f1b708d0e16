/*
 * Turns a path's samples into what a chart draws in each pixel column. A caller can derive a
 * second series, the running best or the log distances, and hand it to column_envelope, which bins
 * it through column_of_step. The derived series hold one entry per input value, with not-a-number
 * where nothing is drawn, because the binning pairs positions and values by index.
 */
#include "presentation/chart_series.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace lumora {

std::vector<double> best_so_far(std::span<const step_sample> samples, bool maximize) {
    std::vector<double> best;
    best.reserve(samples.size());
    double current = std::numeric_limits<double>::quiet_NaN();
    for (const step_sample& sample : samples) {
        const double v = sample.value;
        // The isnan test lets the first finite value in, since a comparison with not-a-number is
        // false. When minimizing, NaN, 3, 5, 2 gives NaN, 3, 3, 2.
        if (std::isfinite(v) && (std::isnan(current) || (maximize ? v > current : v < current))) {
            current = v;
        }
        best.push_back(current);
    }
    return best;
}

double tiny_distance(std::span<const double> values, double best) {
    double nearest = 0.0;
    for (const double v : values) {
        const double distance = std::abs(v - best);
        if (std::isfinite(distance) && distance > 0.0 && (nearest == 0.0 || distance < nearest)) {
            nearest = distance;
        }
    }
    const double scale = std::max(std::abs(best), nearest);
    const double epsilon = std::numeric_limits<double>::epsilon();
    // epsilon times a very small scale can round to 0, and log10(0) at the best value would be
    // minus infinity; the smallest subnormal prevents that.
    return std::max(scale > 0.0 ? epsilon * scale : epsilon,
                    std::numeric_limits<double>::denorm_min());
}

std::vector<double> log_distances_to_best(std::span<const double> values, double best,
                                          double tiny) {
    std::vector<double> distances;
    distances.reserve(values.size());
    for (const double v : values) {
        if (!std::isfinite(v) || !std::isfinite(best)) {
            distances.push_back(std::numeric_limits<double>::quiet_NaN());
            continue;
        }
        const double distance = std::min(std::abs(v - best), std::numeric_limits<double>::max());
        distances.push_back(std::log10(distance + tiny));
    }
    return distances;
}

std::int32_t column_of_step(std::uint64_t step, std::uint64_t last_step, std::int32_t width) {
    const std::uint64_t last_column = width > 1 ? static_cast<std::uint64_t>(width) - 1 : 0;
    if (last_step == 0 || last_column == 0) {
        return 0;
    }
    // Steps past the end share the last column, which keeps column_envelope's index in range.
    // Below the end, step 7 of 10 on width 5 gives 7 * 4 / 10 = 2.
    if (step >= last_step) {
        return static_cast<std::int32_t>(last_column);
    }
    // step * last_column is below 2^95, exact in 128 bits; the quotient is below last_column.
    __extension__ typedef unsigned __int128 uint128;
    return static_cast<std::int32_t>(uint128{step} * last_column / last_step);
}

std::vector<column_span> column_envelope(std::span<const step_sample> samples,
                                         std::span<const double> values, std::uint64_t last_step,
                                         std::int32_t width) {
    std::vector<std::uint64_t> steps;
    steps.reserve(samples.size());
    for (const step_sample& sample : samples) {
        steps.push_back(sample.step);
    }
    return column_envelope(steps, values, last_step, width);
}

std::vector<column_span> column_envelope(std::span<const std::uint64_t> positions,
                                         std::span<const double> values, std::uint64_t last,
                                         std::int32_t width) {
    assert(positions.size() == values.size());
    // At least one column, matching the 0 that column_of_step returns for a width below 1.
    std::vector<column_span> columns(static_cast<std::size_t>(std::max(width, 1)));
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const double v = values[i];
        if (!std::isfinite(v)) {
            continue;
        }
        column_span& column =
            columns[static_cast<std::size_t>(column_of_step(positions[i], last, width))];
        if (column.empty) {
            // first is set only here, while last is overwritten by each later value, so the
            // positions must come in step order.
            column = {v, v, v, v, false};
            continue;
        }
        column.low = std::min(column.low, v);
        column.high = std::max(column.high, v);
        column.last = v;
    }
    return columns;
}

}  // namespace lumora
