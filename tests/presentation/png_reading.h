/*
 * Reads PNG files into a raster_surface through libpng's simplified interface and compares
 * surfaces, so that tests can check written files with a decoder other than the code under test.
 */
#pragma once

#include <png.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "presentation/raster_surface.h"

namespace lumora::testing {

// The pixels of a PNG file, or nothing when it cannot be read.
inline std::optional<raster_surface> read_png(const std::filesystem::path& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return std::nullopt;
    }
    // Set between the two read calls, since both PNG_IMAGE_SIZE and the final read depend on it.
    // Three bytes per pixel make 7 * 5 * 3 = 105 bytes for a 7 x 5 image.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        return std::nullopt;
    }
    const auto width = static_cast<std::int32_t>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    raster_surface surface(width, height);
    std::size_t at = 0;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x, at += 3) {
            surface.set_pixel(x, y, make_rgb32(rgb[at], rgb[at + 1], rgb[at + 2]));
        }
    }
    return surface;
}

// Whether two images have the same size and pixels.
inline bool same_pixels(const raster_surface& a, const raster_surface& b) {
    // The count comes from a alone; comparing the sizes first keeps std::equal from reading past
    // the end of b.
    const auto count = static_cast<std::size_t>(a.width()) * static_cast<std::size_t>(a.height());
    return a.width() == b.width() && a.height() == b.height() &&
           std::equal(a.data(), a.data() + count, b.data());
}

}  // namespace lumora::testing
