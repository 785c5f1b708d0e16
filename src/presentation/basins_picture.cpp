/*
 * Shows which optimum each start led to, as dots and rings laid over a colour map. compose_basins
 * makes the surface and paints the map, then draw_basins adds the marks, where later ones cover
 * earlier ones. Dots and rings both take their colour from optimum_colour by index, so the values
 * in optimum_of_start have to be positions in optima for a dot to match its ring.
 */
#include "presentation/basins_picture.h"

#include <cassert>

#include "support/checked_conversion.h"

namespace lumora {

namespace {

constexpr std::int32_t ring_radius = 6;

// The pixels at distance r (rounded to the nearest whole pixel) from (x, y) in colour: those
// whose squared distance d^2 has (2r - 1)^2 <= 4 d^2 < (2r + 1)^2.
void draw_circle(raster_surface& surface, pixel centre, std::int32_t r, rgb32 colour) {
    // The factor 4 keeps the half-pixel bounds in whole numbers. For r = 6 they are 121 and 169:
    // offset (4, 4) gives 128 and is drawn, (5, 5) gives 200 and is not. The outer bound of r is
    // the inner bound of r + 1, so rings of successive radii neither overlap nor leave gaps.
    const std::int64_t inner = (2 * std::int64_t{r} - 1) * (2 * std::int64_t{r} - 1);
    const std::int64_t outer = (2 * std::int64_t{r} + 1) * (2 * std::int64_t{r} + 1);
    for (std::int32_t dy = -r - 1; dy <= r + 1; ++dy) {
        for (std::int32_t dx = -r - 1; dx <= r + 1; ++dx) {
            const std::int64_t four_d2 = 4 * (std::int64_t{dx} * dx + std::int64_t{dy} * dy);
            if (inner <= four_d2 && four_d2 < outer) {
                // Added in 64 bits because a centre near the int32 limits would overflow a 32-bit
                // sum.
                surface.set_pixel(clamp_to_int32(std::int64_t{centre.column} + dx),
                                  clamp_to_int32(std::int64_t{centre.row} + dy), colour);
            }
        }
    }
}

// A w x w square centred on p.
void fill_centred(raster_surface& surface, pixel p, std::int32_t w, rgb32 colour) {
    // w has to be odd for a true centre: 5 starts two pixels before p and ends two after it.
    surface.fill_solid_rect(clamp_to_int32(std::int64_t{p.column} - w / 2),
                            clamp_to_int32(std::int64_t{p.row} - w / 2), w, w, colour);
}

}  // namespace

rgb32 optimum_colour(std::uint32_t optimum) {
    // Colours repeat after the palette's end, so optimum 8 looks like optimum 0.
    return optimum_palette[optimum % optimum_palette.size()];
}

void draw_basins(raster_surface& surface, const plot_area& area,
                 const std::array<RealVector, 2>& rectangle, std::span<const RealVector> starts,
                 std::span<const std::uint32_t> optimum_of_start,
                 std::span<const RealVector> optima) {
    assert(starts.size() == optimum_of_start.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const pixel p = point_to_pixel(area, starts[i], rectangle);
        // The larger white square goes first, so that one pixel of it remains as an outline around
        // the dot.
        fill_centred(surface, p, 5, white_rgb32);
        fill_centred(surface, p, 3, optimum_colour(optimum_of_start[i]));
    }
    // The test comes before the decrement, so the unsigned k stops after 0 and an empty optima
    // draws no ring.
    for (std::size_t k = optima.size(); k-- > 0;) {
        const pixel p = point_to_pixel(area, optima[k], rectangle);
        draw_circle(surface, p, ring_radius - 1, white_rgb32);
        draw_circle(surface, p, ring_radius + 1, white_rgb32);
        draw_circle(surface, p, ring_radius, optimum_colour(static_cast<std::uint32_t>(k)));
    }
}

raster_surface compose_basins(const plot_area& area, colour_cache& cache,
                              const optimization_problem& problem,
                              std::span<const RealVector> starts,
                              std::span<const std::uint32_t> optimum_of_start,
                              std::span<const RealVector> optima) {
    raster_surface surface(clamp_to_int32(area.width()), clamp_to_int32(area.height()));
    // The map has to be down before the marks, which are drawn straight onto its pixels.
    paint_colour_map(surface, cache, area, problem);
    draw_basins(surface, area, problem.rectangle, starts, optimum_of_start, optima);
    return surface;
}

}  // namespace lumora
