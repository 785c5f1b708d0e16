#include "presentation/known_minima_marks.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <set>
#include <utility>

#include "numeric/formula_function.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/optimization_run.h"
#include "presentation/plot_composition.h"
#include "problem/examples.h"

namespace lumora {
namespace {

TEST(KnownMinimaMarks, ARingIsThePixelsAtTheRadiusAroundItsCentre) {
    raster_surface surface(40, 40);
    surface.fill_solid_rect(0, 0, 40, 40, black_rgb32);
    draw_ring(surface, {20, 20});
    const std::int32_t r = known_minimum_ring_radius;
    for (std::int32_t y = 0; y < 40; ++y) {
        for (std::int32_t x = 0; x < 40; ++x) {
            const double d = std::hypot(x - 20, y - 20);
            const bool on_ring = r - 0.5 <= d && d < r + 0.5;
            EXPECT_EQ(surface.pixel_at(x, y) == white_rgb32, on_ring) << x << ", " << y;
        }
    }
    // Cut by the surface's edge, a ring loses the pixels beyond it only.
    draw_ring(surface, {0, 39});
    EXPECT_EQ(surface.pixel_at(r, 39), white_rgb32);
    EXPECT_EQ(surface.pixel_at(0, 39 - r), white_rgb32);
}

// A minimisation of the formula over the rectangle, run for two steps.
std::unique_ptr<Cauchy_optimization> problem_of(const std::string& formula, const RealVector& c0,
                                                const RealVector& c1, const RealVector& start) {
    auto method = std::make_unique<Cauchy_optimization>(
        std::make_unique<formula_function>(formula, 2), c0, c1, start, false);
    method->parameters.max_iterations = 2;
    static_cast<void>(method->run());
    return method;
}

TEST(KnownMinimaMarks, TheRingsMarkTheMinimaOfAGalleryExampleOnly) {
    const example_problem& himmelblau = *find_example("himmelblau");
    const RealVector c0{-5, -5};
    const RealVector c1{5, 5};
    // From a minimum the method stops at once, so its path leaves the other rings alone and
    // covers only the middle of this one.
    const RealVector start{3, 2};
    colour_cache cache;
    const auto example = problem_of(himmelblau.formula, c0, c1, start);
    const raster_surface plot = compose_plot(view_plot_area, cache, record_of(*example));
    for (const known_minimum& minimum : himmelblau.minima) {
        const pixel centre = point_to_pixel(view_plot_area, minimum.point, example->rectangle);
        EXPECT_EQ(plot.pixel_at(centre.column + known_minimum_ring_radius, centre.row),
                  white_rgb32);
        EXPECT_EQ(plot.pixel_at(centre.column, centre.row - known_minimum_ring_radius),
                  white_rgb32);
    }

    // The same function written otherwise is no example: no ring.
    colour_cache other_cache;
    const auto other = problem_of("(y+x^2-11)^2+(x+y^2-7)^2", c0, c1, start);
    const raster_surface plain = compose_plot(view_plot_area, other_cache, record_of(*other));
    const pixel centre =
        point_to_pixel(view_plot_area, himmelblau.minima[0].point, other->rectangle);
    EXPECT_NE(plain.pixel_at(centre.column + known_minimum_ring_radius, centre.row), white_rgb32);
}

}  // namespace
}  // namespace lumora
