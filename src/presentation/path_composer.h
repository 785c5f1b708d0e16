#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "numeric/real_vector.h"
#include "optimization/path_store.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"

namespace lumora {

// Draws the path of the approximations over a surface whose origin is the area's top-left
// corner: a red 4 x 4 marker centred on the first element, then for each later element a
// black line from the previous one (end pixel excluded) and a black 4 x 4 marker centred on it.
//
// After the first element everything is drawn in black, so the picture only depends on which
// pixels some segment or later marker covers. A step between the same two pixels as an earlier
// one (in particular a run of elements on one pixel) covers nothing new and is skipped: a long
// path that crowds into a few pixels costs little more than mapping its points.
//
// It may draw a path in several calls, each continuing from the last drawn element, for
// example from counts published by a running path.
//
// A path of more than two variables may be drawn as its projection onto two of its coordinates,
// axes.first across and axes.second up, over the rectangle's same two coordinates.
class path_composer {
  public:
    path_composer(const plot_area& area, const std::array<RealVector, 2>& rectangle,
                  slice_axes axes = {});
    // The same with the lines and the later markers in colour rather than black (a compared
    // run's path); the first marker stays red.
    path_composer(const plot_area& area, const std::array<RealVector, 2>& rectangle, rgb32 colour);

    // Draws elements [drawn(), count) of path, which must hold at least count elements with
    // both of the axes' coordinates; a path with fewer coordinates draws nothing.
    void draw_up_to(raster_surface& surface, const path_store& path, std::size_t count);

    // How many elements have been drawn.
    [[nodiscard]] std::size_t drawn() const { return drawn_; }

  private:
    // Steps drawn lately, each kept in the slot its two pixels hash to.
    struct step {
        pixel from;
        pixel to;
        bool used = false;
    };
    static constexpr std::size_t remembered_steps = 256;

    bool seen_before(pixel from, pixel to);
    // The pixel of the path's element that starts at point.
    [[nodiscard]] pixel pixel_of(std::span<const double> point) const;

    plot_area area_;
    std::array<RealVector, 2> rectangle_;  // the axes' two coordinates of each corner
    slice_axes axes_;
    rgb32 colour_ = black_rgb32;
    std::size_t drawn_ = 0;
    pixel last_;
    std::array<step, remembered_steps> steps_{};
};

}  // namespace lumora
