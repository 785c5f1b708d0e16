#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "presentation/colour_legend.h"
#include "presentation/colour_map.h"
#include "presentation/log_colours.h"
#include "presentation/raster_surface.h"

namespace lumora {

// A field of values at the pixels of a plot: width x height samples, column by column from the
// left, rows from the top, each taken through shift when there is one (the scale's values of
// logarithmic colours).
struct value_grid {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::span<const double> samples;
    const log_colour_shift* shift = nullptr;

    [[nodiscard]] double at_index(std::size_t k) const {
        return shift != nullptr ? shift->to_scale(samples[k]) : samples[k];
    }
    [[nodiscard]] double at(std::int32_t i, std::int32_t r) const {
        return at_index(static_cast<std::size_t>(i) * static_cast<std::size_t>(height) +
                        static_cast<std::size_t>(r));
    }
};

// The borders between the levels of a legend, ascending: where the colours change, so that the
// contour lines and the legend agree. Infinite borders are left out.
std::vector<double> legend_borders(const colour_legend& legend);

// The field the colour scale of cache coloured (the samples, or their shifted logarithms for
// logarithmic colours) and the borders of its levels on that scale; nothing while empty. The
// grid reads the cache's samples.
struct contour_field {
    value_grid grid;
    std::vector<double> levels;
};
contour_field contour_field_of(const colour_cache& cache);

// The colour of contour lines: white, apart from the black path over them.
inline constexpr rgb32 contour_rgb32 = white_rgb32;

// Draws the contour lines of grid at levels (ascending) over surface, whose origin is the
// grid's first pixel: the ends of the segments that marching squares finds (linear interpolation
// along each crossed edge of a cell of four neighbouring pixels), rounded to the nearest
// pixels. An end that is
// not a number (from a difference of values that overflows) lies nowhere and is not drawn.
// At most max_contour_levels levels (a legend has at most 36 levels, 35 borders between them).
// The work is shared among at most threads threads (0 counts as 1).
inline constexpr std::size_t max_contour_levels = 62;
void draw_contour_lines(raster_surface& surface, const value_grid& grid,
                        std::span<const double> levels, unsigned threads);

// How many pixels a thread drawing contour lines should have at least: a thread draws about
// 16,000 pixels of a map in 50 microseconds, about what waking it costs.
inline constexpr std::size_t pixels_per_contour_thread = 16384;

// The threads the lines of a map of this many pixels are drawn on: one per
// pixels_per_contour_thread, at least one and at most the hardware's.
unsigned contour_thread_count(std::size_t pixels);

// The same for the map in cache, at the borders of its legend's levels (contour_field_of), on
// contour_thread_count threads.
void draw_contour_lines(raster_surface& surface, const colour_cache& cache);

}  // namespace lumora
