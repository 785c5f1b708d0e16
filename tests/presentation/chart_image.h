/*
 * Makes a surface of one colour and collects the pixels that differ from a background, so that
 * tests can compare drawings as sets of positions.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "presentation/raster_surface.h"

namespace lumora::testing {

using pixel_set = std::set<std::pair<std::int32_t, std::int32_t>>;

inline raster_surface filled_surface(std::int32_t width, std::int32_t height, rgb32 colour) {
    raster_surface surface(width, height);
    surface.fill_solid_rect(0, 0, width, height, colour);
    return surface;
}

// The pixels (column, row) of surface inside the given rectangle that differ from background.
inline pixel_set ink_of(const raster_surface& surface, rgb32 background, std::int32_t left = 0,
                        std::int32_t top = 0, std::int32_t width = -1, std::int32_t height = -1) {
    // A negative width or height reaches to the surface's edge. Otherwise the rectangle is
    // clipped: on a surface 20 wide, left = -2 and width = 6 give columns 0 to 3, still in surface
    // coordinates.
    const std::int32_t right =
        width < 0 ? surface.width() : std::min(left + width, surface.width());
    const std::int32_t bottom =
        height < 0 ? surface.height() : std::min(top + height, surface.height());
    pixel_set ink;
    for (std::int32_t y = std::max(top, 0); y < bottom; ++y) {
        for (std::int32_t x = std::max(left, 0); x < right; ++x) {
            if (surface.pixel_at(x, y) != background) {
                ink.emplace(x, y);
            }
        }
    }
    return ink;
}

}  // namespace lumora::testing
