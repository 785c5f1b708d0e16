/*
 * Draws starts and optima with draw_basins on a small blank surface and compares single pixels
 * with the expected colours. The rectangle and the area have the same size, so a pixel position
 * can be worked out by hand from a point. The tests cover the dots of the starts, the rings of the
 * optima with their drawing order, and marks far outside the surface.
 */
#include "presentation/basins_picture.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

// The rectangle (0, 0) to (100, 100) on a 100 x 100 area: a point (x, y) lands on column x and
// row 100 - y.
const std::array<RealVector, 2> rectangle{RealVector{0, 0}, RealVector{100, 100}};
constexpr plot_area area{0, 0, 100, 100};
constexpr rgb32 background = make_rgb32(1, 2, 3);

raster_surface blank() {
    raster_surface surface(100, 100);
    surface.fill_solid_rect(0, 0, 100, 100, background);
    return surface;
}

TEST(BasinsPicture, EachStartIsADotInItsOptimumsColourWithAWhiteOutline) {
    raster_surface surface = blank();
    const std::vector<RealVector> starts = {{20, 80}, {60, 30}};
    // Runs parallel to starts: entry i is the optimum that start i belongs to. Index 9 lies past
    // the end of the palette and wraps round to entry 1.
    const std::vector<std::uint32_t> optimum_of_start = {1, 9};
    draw_basins(surface, area, rectangle, starts, optimum_of_start, {});
    struct Case {
        std::int32_t column;
        std::int32_t row;
        rgb32 colour;
    };
    // The start (20, 80) lands on column 20, row 20. Pixels up to 1 away have the colour, those 2
    // away are white, corners included, and 3 away is background again.
    const Case cases[] = {
        {20, 20, optimum_palette[1]}, {21, 21, optimum_palette[1]}, {22, 20, white_rgb32},
        {18, 18, white_rgb32},        {23, 20, background},         {60, 70, optimum_palette[1]},
        {59, 69, optimum_palette[1]}, {62, 72, white_rgb32},        {60, 67, background},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(surface.pixel_at(c.column, c.row), c.colour) << c.column << ", " << c.row;
    }
    EXPECT_EQ(optimum_colour(9), optimum_palette[1]);  // the palette repeats
}

TEST(BasinsPicture, EachOptimumIsARingAndTheBestLiesOnTop) {
    raster_surface surface = blank();
    // Optimum 0 (the best) at (50, 50), optimum 1 three pixels to its right.
    const std::vector<RealVector> optima = {{50, 50}, {53, 50}};
    draw_basins(surface, area, rectangle, {}, {}, optima);
    struct Case {
        std::int32_t column;
        std::int32_t row;
        rgb32 colour;
    };
    // Along row 50 the best ring has its colour 6 pixels from the centre, white at 5 and 7, and
    // background at 8 and in the middle. Pixel (50, 44) is also about 6.7 from the second centre,
    // close to that ring, so it shows whether the best is drawn last.
    const Case cases[] = {
        {50, 50, background},         {44, 50, optimum_palette[0]}, {45, 50, white_rgb32},
        {43, 50, white_rgb32},        {42, 50, background},         {50, 44, optimum_palette[0]},
        {50, 56, optimum_palette[0]}, {59, 50, optimum_palette[1]}, {56, 50, optimum_palette[0]},
        {61, 50, background},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(surface.pixel_at(c.column, c.row), c.colour) << c.column << ", " << c.row;
    }
}

TEST(BasinsPicture, MarksOffThePictureAreClipped) {
    raster_surface surface = blank();
    // Coordinates like 1e300 do not fit an integer pixel position, so they must be handled before
    // the conversion. They serve as both starts and optima to cover both kinds of mark.
    const std::vector<RealVector> far = {{-1e300, 1e300}, {1e9, -5}};
    const std::vector<std::uint32_t> optimum_of_start = {0, 1};
    draw_basins(surface, area, rectangle, far, optimum_of_start, far);
    EXPECT_EQ(surface.pixel_at(50, 50), background);
}

}  // namespace
}  // namespace lumora
