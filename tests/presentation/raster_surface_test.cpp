/*
 * Tests drawing on an in-memory image: its pixel layout, copying and moving, and the clipping of
 * pixels, blocks, rectangles and lines. Most drawing tests start from a white surface, draw, and
 * collect the pixels that are no longer white into a set to compare with the expected one. Lines
 * are also compared with textbook_line, a plain 64-bit walk that visits the whole line and keeps
 * just the pixels in the image. Coordinates at the 32-bit limits check that clipping does not
 * overflow.
 */
#include "presentation/raster_surface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace lumora {
namespace {

constexpr auto int32_min = std::numeric_limits<std::int32_t>::min();
constexpr auto int32_max = std::numeric_limits<std::int32_t>::max();
constexpr rgb32 white = make_rgb32(255, 255, 255);

using pixel_set = std::set<std::pair<std::int64_t, std::int64_t>>;

// The pixels of surface that are not white.
pixel_set drawn(const raster_surface& surface) {
    // A set ignores the order in which pixels were drawn, and its 64-bit pairs compare directly
    // with those of textbook_line. A pixel painted white again would go unnoticed.
    pixel_set result;
    for (std::int32_t y = 0; y < surface.height(); ++y) {
        for (std::int32_t x = 0; x < surface.width(); ++x) {
            if (surface.pixel_at(x, y) != white) {
                result.emplace(x, y);
            }
        }
    }
    return result;
}

raster_surface white_surface(std::int32_t width, std::int32_t height) {
    raster_surface surface(width, height);
    // A new surface is black, and black drawing would not show on it.
    surface.fill_solid_rect(0, 0, width, height, white);
    return surface;
}

// Bresenham's algorithm as usually written, with its error term, end pixel excluded, and only
// the pixels inside a width x height image kept.
pixel_set textbook_line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                        std::int64_t width, std::int64_t height) {
    pixel_set result;
    const std::int64_t dx = std::llabs(x1 - x0);
    const std::int64_t dy = std::llabs(y1 - y0);
    const std::int64_t sx = x1 < x0 ? -1 : 1;
    const std::int64_t sy = y1 < y0 ? -1 : 1;
    // Pixels outside are skipped rather than the endpoints being cut, because moving the start
    // would change the error term and with it the pixels chosen inside.
    const auto keep = [&](std::int64_t x, std::int64_t y) {
        if (0 <= x && x < width && 0 <= y && y < height) {
            result.emplace(x, y);
        }
    };
    if (dx >= dy) {
        // The sign of d tells whether the line has passed the midpoint between two rows. From (0,
        // 0) to (2, 1) it starts at 2 * 1 - 2 = 0, which is not above zero, so y stays 0 for x = 1
        // as well; it steps only after that, towards the excluded end pixel.
        std::int64_t d = 2 * dy - dx;
        for (std::int64_t t = 0, x = x0, y = y0; t < dx; ++t, x += sx) {
            keep(x, y);
            if (d > 0) {
                y += sy;
                d -= 2 * dx;
            }
            d += 2 * dy;
        }
    } else {
        // The same walk with the axes exchanged: y advances on each step and x follows the error
        // term.
        std::int64_t d = 2 * dx - dy;
        for (std::int64_t t = 0, x = x0, y = y0; t < dy; ++t, y += sy) {
            keep(x, y);
            if (d > 0) {
                x += sx;
                d -= 2 * dy;
            }
            d += 2 * dx;
        }
    }
    return result;
}

TEST(RasterSurface, StartsBlackAndExposesRowsOfPackedColours) {
    const raster_surface surface(5, 3);
    // Five pixels of four bytes with no padding between rows, which is why the loop below can run
    // through all 15 pixels from data().
    EXPECT_EQ(surface.bytes_per_line(), 20U);
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(surface.data()[i], 0xFF000000U);
    }
    EXPECT_EQ(make_rgb32(0x12, 0x34, 0x56), 0xFF123456U);
}

TEST(RasterSurface, ACopyIsIndependentAndASurfaceMovedFromIsEmpty) {
    raster_surface original(3, 2);
    original.set_pixel(1, 1, red_rgb32);
    // The current position belongs to the surface's state and has to be copied along with the
    // pixels.
    original.move_to(2, 1);
    raster_surface copy = original;
    original.set_pixel(0, 0, red_rgb32);
    EXPECT_EQ(copy.pixel_at(1, 1), red_rgb32);
    EXPECT_EQ(copy.pixel_at(0, 0), black_rgb32);
    EXPECT_EQ(copy.current_position(), (pixel{2, 1}));

    const raster_surface moved = std::move(copy);
    EXPECT_EQ(moved.pixel_at(1, 1), red_rgb32);
    EXPECT_EQ(copy.width(), 0);       // NOLINT(bugprone-use-after-move): what is left is empty
    copy.set_pixel(1, 1, red_rgb32);  // clipped away: nothing to draw on
    // An emptied surface can be assigned to again and then takes the size and pixels of the
    // source.
    copy = original;
    EXPECT_EQ(copy.pixel_at(0, 0), red_rgb32);
}

TEST(RasterSurface, PixelsGivenRowByRowAreClippedToTheImage) {
    // A 3 x 2 image of the colours 1 ... 6 onto surfaces narrower and taller, and wider and lower.
    const std::vector<rgb32> image{1, 2, 3, 4, 5, 6};
    raster_surface narrow(2, 3);
    // The second row must start at colour 4, which shows that rows are stepped by the image's
    // width of 3 and not by the surface's width of 2.
    narrow.set_pixels(3, 2, image);
    EXPECT_EQ(narrow.pixel_at(0, 0), 1U);
    EXPECT_EQ(narrow.pixel_at(1, 0), 2U);
    EXPECT_EQ(narrow.pixel_at(0, 1), 4U);
    EXPECT_EQ(narrow.pixel_at(1, 1), 5U);
    EXPECT_EQ(narrow.pixel_at(0, 2), black_rgb32);
    raster_surface low(4, 1);
    low.set_pixels(3, 2, image);
    EXPECT_EQ(std::vector<rgb32>(low.data(), low.data() + 4),
              (std::vector<rgb32>{1, 2, 3, black_rgb32}));
}

TEST(RasterSurface, SetPixelAndFillAreClippedToTheImage) {
    // The right and bottom edges are exclusive. A rectangle starting at int32_min with extent
    // int32_max ends at -1, left of or above the image, so it draws nothing. At int32_max even a
    // width of 4 makes x + w exceed 32 bits.
    const struct {
        const char* label;
        std::int32_t x, y, w, h;
        pixel_set expected;
    } cases[] = {
        {"inside", 1, 1, 2, 2, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        {"over the top-left corner", -2, -2, 4, 4, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"over the bottom-right corner", 4, 4, 4, 4, {{4, 4}}},
        {"empty width", 1, 1, 0, 3, {}},
        {"negative height", 1, 1, 3, -3, {}},
        {"at the 32-bit limits", int32_max, int32_min, 4, 4, {}},
        {"whole range", int32_min, int32_min, int32_max, int32_max, {}},
        {"from far left into the image", int32_min, 0, int32_max, 1, {}},
    };
    for (const auto& c : cases) {
        raster_surface surface = white_surface(5, 5);
        surface.fill_solid_rect(c.x, c.y, c.w, c.h, black_rgb32);
        EXPECT_EQ(drawn(surface), c.expected) << c.label;
    }
    raster_surface surface = white_surface(5, 5);
    for (const auto& [x, y] : {std::pair{-1, 0}, {5, 0}, {0, 5}, {int32_min, int32_max}, {4, 4}}) {
        surface.set_pixel(x, y, red_rgb32);
    }
    EXPECT_EQ(drawn(surface), (pixel_set{{4, 4}}));
    EXPECT_EQ(surface.pixel_at(4, 4), red_rgb32);
}

TEST(RasterSurface, LineExcludesItsEndPixelAndMovesThere) {
    // Halfway between two rows the line keeps the row it came from. At x = 1 the line between (0,
    // 0) and (2, 1) has y = 0.5, which gives row 0 going right but row 1 going back, so a line and
    // its reverse can cover different pixels.
    const struct {
        const char* label;
        std::int32_t x0, y0, x1, y1;
        pixel_set expected;
    } cases[] = {
        {"right", 1, 1, 4, 1, {{1, 1}, {2, 1}, {3, 1}}},
        {"up", 2, 4, 2, 1, {{2, 4}, {2, 3}, {2, 2}}},
        {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {"a half rounds toward the start", 0, 0, 2, 1, {{0, 0}, {1, 0}}},
        {"a half rounds toward the start, reversed", 2, 1, 0, 0, {{2, 1}, {1, 1}}},
        {"to the same pixel: nothing", 3, 3, 3, 3, {}},
        {"one step: the start pixel only", 3, 3, 4, 4, {{3, 3}}},
    };
    for (const auto& c : cases) {
        raster_surface surface = white_surface(6, 6);
        surface.move_to(c.x0, c.y0);
        surface.line_to(c.x1, c.y1);
        EXPECT_EQ(drawn(surface), c.expected) << c.label;
        // The position moves even when no pixel was drawn, as in the case from (3, 3) to (3, 3).
        EXPECT_EQ(surface.current_position(), (pixel{c.x1, c.y1})) << c.label;
    }
}

TEST(RasterSurface, LinesMatchTheTextbookAlgorithmInEveryOctantAndClipped) {
    // Endpoints well around a small image, so lines start, end or pass outside it.
    std::uint32_t state = 12345;
    // Subtracting a third of the range puts x in -20 ... 39 and y in -15 ... 29, one image size
    // beyond the 20 x 15 image on every side. The fixed seed makes a failing line come up again on
    // each run.
    const auto next = [&state](std::int32_t range) {
        state = state * 1664525U + 1013904223U;
        return static_cast<std::int32_t>((state >> 8U) % static_cast<std::uint32_t>(range)) -
               range / 3;
    };
    for (int i = 0; i < 2000; ++i) {
        // Separate statements fix the order of the draws, which function arguments would leave to
        // the compiler.
        const std::int32_t x0 = next(60);
        const std::int32_t y0 = next(45);
        const std::int32_t x1 = next(60);
        const std::int32_t y1 = next(45);
        raster_surface surface = white_surface(20, 15);
        surface.move_to(x0, y0);
        surface.line_to(x1, y1);
        ASSERT_EQ(drawn(surface), textbook_line(x0, y0, x1, y1, 20, 15))
            << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
    }
}

TEST(RasterSurface, LinesBetweenFar32BitPointsAreClippedExactly) {
    // These lines span up to 2^32 - 1 steps, a distance that does not fit in 32 bits and is too
    // long for the textbook loop to walk, so the expected pixels are written out by hand.
    const struct {
        const char* label;
        std::int32_t x0, y0, x1, y1;
        pixel_set expected;
    } cases[] = {
        {"across the whole row", int32_min, 2, int32_max, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {"down the whole column", 1, int32_max, 1, int32_min, {{1, 3}, {1, 2}, {1, 1}, {1, 0}}},
        {"corner to corner",
         int32_min,
         int32_min,
         int32_max,
         int32_max,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"ending in the image", int32_min, 0, 2, 0, {{0, 0}, {1, 0}}},
        {"passing beside the image", int32_min, -1, int32_max, -1, {}},
        {"steep, passing beside the image", -5, int32_min, -5, int32_max, {}},
    };
    for (const auto& c : cases) {
        raster_surface surface = white_surface(4, 4);
        surface.move_to(c.x0, c.y0);
        surface.line_to(c.x1, c.y1);
        EXPECT_EQ(drawn(surface), c.expected) << c.label;
    }
    // A long, shallow line through the image: the same pixels as the textbook loop gives for
    // the part of the line that it can still walk.
    raster_surface surface = white_surface(40, 30);
    // The slope is 1/30 and the line passes through (0, 0). In the image it covers row 0 up to x =
    // 15, where y is exactly one half, and row 1 from x = 16 on.
    surface.move_to(-3'000'000, -100'000);
    surface.line_to(3'000'000, 100'000);
    EXPECT_EQ(drawn(surface), textbook_line(-3'000'000, -100'000, 3'000'000, 100'000, 40, 30));
    // Without this check, two empty sets would also count as a match.
    EXPECT_FALSE(drawn(surface).empty());
}

}  // namespace
}  // namespace lumora
