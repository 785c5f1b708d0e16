#pragma once

#include <cstdint>
#include <vector>

#include "optimization/optimization.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"

namespace lumora {

// A colour as the scale computes it: each component a whole number from 0 to 255, or not a
// number where the sample's quotient is not one.
struct scale_colour {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
};

// The colour of sample v on the scale from red (largest, positive) through green (0) to blue
// (smallest, negative), in 18 levels of 15 each way. largest and smallest are the range of all
// samples of the map.
scale_colour sample_colour(double v, double largest, double smallest);

// The pixel value of a scale colour: each component truncated toward zero, 0 when not a
// number, and its low 8 bits kept.
rgb32 to_rgb32(const scale_colour& colour);

// The colour map's stored colours: empty, or the colours of every pixel of one plot area for
// one rectangle and objective. Filling evaluates the objective once per pixel; painting only
// replays the stored colours.
class colour_cache {
  public:
    [[nodiscard]] bool empty() const { return colours_.empty(); }
    void clear();

    // Samples the optimizer's objective at pixel_to_point(area, i, H - r, rectangle) for every
    // column i and row r (from the top) of the area, takes the range of the samples and stores
    // the colour of each. An area without pixels leaves the cache empty. The columns are shared
    // among all hardware threads when the objective allows concurrent evaluation; the colours
    // are the same as from one thread sampling in order.
    void fill(const plot_area& area, const optimization& optimizer);

    // The same on at most thread_count threads (0 counts as 1).
    void fill(const plot_area& area, const optimization& optimizer, unsigned thread_count);

    // Sets every stored pixel (column i, row r) of surface to its colour.
    void paint(raster_surface& surface) const;

    // The stored colour of column i, row r; the cache must be filled.
    [[nodiscard]] rgb32 colour_at(std::int32_t i, std::int32_t r) const;

  private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<rgb32> colours_;  // row by row from the top, columns from the left
};

// Paints the colour map of optimizer into surface (whose origin is the area's top-left
// corner), filling the cache first when it is empty.
void paint_colour_map(raster_surface& surface, colour_cache& cache, const plot_area& area,
                      const optimization& optimizer);

}  // namespace lumora
