#include "presentation/colour_legend.h"

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <utility>

#include "presentation/results_report.h"

namespace lumora {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr unsigned top_level = colour_scale::top_level;
constexpr double closest_to_zero = std::numeric_limits<double>::denorm_min();

// The levels above 0, from the largest value down to 0.
void add_levels_above(colour_legend& legend, const colour_scale& scale) {
    const double largest = scale.largest();
    if (const std::optional<colour_scale::level_ends> ends = scale.thresholds(true)) {
        const colour_scale::level_ends& end = *ends;
        for (unsigned k = 0; k <= top_level; ++k) {
            const double low = k == top_level ? 0.0 : end[k + 1];
            const double high = k == 0 ? largest : end[k];
            if (k != 0 && !(low < high)) {
                continue;  // no distance has this level
            }
            // low belongs to the level.
            legend.levels.push_back({scale.colour_of(low), low, high, k == top_level});
        }
    } else if (largest == infinity) {
        // Every finite value divided by an infinite largest gives 0: all are the level at 0.
        legend.levels.push_back({scale.colour_of(0.0), 0.0, infinity, true});
    } else if (largest == 0.0) {
        legend.black_for_zero = true;  // 0 / 0 is not a number
    }
}

// The levels below 0, from 0 down to the smallest value.
void add_levels_below(colour_legend& legend, const colour_scale& scale) {
    const double smallest = scale.smallest();
    if (const std::optional<colour_scale::level_ends> ends = scale.thresholds(false)) {
        const colour_scale::level_ends& end = *ends;
        for (unsigned k = top_level + 1; k-- > 0;) {
            // By distance from 0, the level holds end[k + 1] <= -v < end[k].
            const double low = k == 0 ? smallest : -end[k];
            const double high = k == top_level ? 0.0 : -end[k + 1];
            // The level at 0 holds the negative numbers closer to 0 than end[17], if any.
            const bool empty = k == top_level ? !(end[k] > closest_to_zero) : !(low < high);
            if (k != 0 && empty) {
                continue;
            }
            // high belongs to the level, save 0 itself, which lies above; the negative number
            // closest to 0 is the level's there.
            const double inside = k == top_level ? -closest_to_zero : high;
            legend.levels.push_back({scale.colour_of(inside), low, high, false});
        }
    } else if (smallest == -infinity) {
        legend.levels.push_back({scale.colour_of(-1.0), -infinity, 0.0, false});
    }
}

// The green level at 0 comes from both sides: one level. And where no negative number is
// close enough to 0 for the green level below it, the level at 0 reaches down to the next
// level, over numbers no sample can be.
void join_levels(colour_legend& legend) {
    std::vector<legend_level> joined;
    for (const legend_level& level : legend.levels) {
        if (!joined.empty() && joined.back().colour == level.colour) {
            joined.back().low = level.low;
            joined.back().holds_zero = joined.back().holds_zero || level.holds_zero;
            continue;
        }
        if (!joined.empty()) {
            joined.back().low = level.high;
        }
        joined.push_back(level);
    }
    legend.levels = std::move(joined);
}

}  // namespace

colour_legend legend_of(const colour_scale& scale, std::uint64_t non_finite) {
    colour_legend legend;
    legend.largest = scale.largest();
    legend.smallest = scale.smallest();
    legend.black_for_non_finite = non_finite > 0;
    // Both ends start at the first sample, so neither is a number when it is not one; then
    // every quotient is not a number either.
    if (std::isnan(legend.largest)) {
        legend.black_for_all = true;
        return legend;
    }
    add_levels_above(legend, scale);
    add_levels_below(legend, scale);
    join_levels(legend);
    return legend;
}

colour_legend legend_in_values(colour_legend legend, const log_colour_shift& shift, double smallest,
                               double largest) {
    for (legend_level& level : legend.levels) {
        level.low = shift.to_value(level.low);
        level.high = shift.to_value(level.high);
        level.holds_zero = false;  // 0 on the scale is the smallest value, not 0
    }
    // The ends are the samples' own, not their images through the logarithm and back.
    if (!legend.levels.empty()) {
        legend.levels.front().high = largest;
        legend.levels.back().low = smallest;
    }
    legend.largest = largest;
    legend.smallest = smallest;
    return legend;
}

std::optional<colour_legend> legend_of(const colour_cache& cache) {
    const colour_scale* scale = cache.scale();
    if (scale == nullptr) {
        return std::nullopt;
    }
    colour_legend legend = legend_of(*scale, cache.non_finite_samples());
    if (const log_colour_shift* shift = cache.log_shift()) {
        return legend_in_values(std::move(legend), *shift, shift->minimum, shift->maximum);
    }
    return legend;
}

std::string legend_value_text(double v) {
    std::ostringstream text = text_stream();
    text << v;
    return text.str();
}

std::string legend_range_text(const colour_legend& legend) {
    if (legend.black_for_all) {
        return "no range: the first value is not a number";
    }
    return "values from " + legend_value_text(legend.smallest) + " to " +
           legend_value_text(legend.largest);
}

std::vector<std::string> legend_black_notes(const colour_legend& legend) {
    std::vector<std::string> notes;
    if (legend.black_for_all) {
        notes.emplace_back("black: every value");
        return notes;
    }
    if (legend.black_for_non_finite) {
        notes.emplace_back("black: not finite");
    }
    if (legend.black_for_zero) {
        notes.emplace_back("black: 0, the largest value");
    }
    return notes;
}

}  // namespace lumora
