#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "presentation/colour_map.h"
#include "presentation/colour_scale.h"
#include "presentation/raster_surface.h"

namespace lumora {

// One colour of a map's scale and the sample values it stands for, which lie between low and
// high: above 0 from low up to just below high (up to high itself for the level of the largest
// value), below 0 from just above low up to high (from low itself for the level of the smallest
// value). The pure green level takes in 0 from both sides.
struct legend_level {
    rgb32 colour = black_rgb32;
    double low = 0.0;
    double high = 0.0;
    bool holds_zero = false;  // a sample of 0 takes this colour
};

// What the colours of a map mean, read from the scale that coloured it.
struct colour_legend {
    // The levels from the largest value down: red to green above 0, then green to blue below
    // it, the two green levels at 0 being one; levels that hold no value are left out.
    // Neighbours share their border: levels[i].low == levels[i + 1].high.
    std::vector<legend_level> levels;

    // The range of the samples; not numbers when the first sample was not one.
    double largest = 0.0;
    double smallest = 0.0;

    // What the map paints black besides: samples that are not finite; 0 where the largest value
    // is 0; every sample where the first one was not a number, so that the scale has no range.
    bool black_for_non_finite = false;
    bool black_for_zero = false;
    bool black_for_all = false;
};

// The legend of the map that scale coloured, with non_finite of its samples not finite. The
// borders are the scale's own thresholds, and each level's colour is the one the scale gives a
// value of that level, so the legend says what the map does.
colour_legend legend_of(const colour_scale& scale, std::uint64_t non_finite);

// The legend of a map of logarithmic colours, whose scale's legend is given, labelled in the
// sampled values: every border taken back through shift, the ends smallest and largest.
colour_legend legend_in_values(colour_legend legend, const log_colour_shift& shift, double smallest,
                               double largest);

// The legend of the map in cache, labelled in the sampled values; none while the cache is
// empty.
std::optional<colour_legend> legend_of(const colour_cache& cache);

// A border's value as the legend writes it: the report's number format.
std::string legend_value_text(double v);

// The legend's texts beside its colours: what the map's values run over, and what black means.
// "values from <smallest> to <largest>"; the notes on black, each a line of its own.
std::string legend_range_text(const colour_legend& legend);
std::vector<std::string> legend_black_notes(const colour_legend& legend);

}  // namespace lumora
