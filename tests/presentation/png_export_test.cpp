#include "presentation/png_export.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace lumora {
namespace {

TEST(WritePng, WritesExactlyThePixels) {
    raster_surface surface(7, 5);
    for (std::int32_t y = 0; y < 5; ++y) {
        for (std::int32_t x = 0; x < 7; ++x) {
            surface.set_pixel(
                x, y,
                make_rgb32(static_cast<std::uint8_t>(x * 37), static_cast<std::uint8_t>(y * 51),
                           static_cast<std::uint8_t>(x * y + 1)));
        }
    }
    const auto path = std::filesystem::temp_directory_path() / "lumora_png_export_test.png";
    ASSERT_TRUE(write_png(path, surface));

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
    EXPECT_EQ(image.width, 7U);
    EXPECT_EQ(image.height, 5U);
    EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    std::filesystem::remove(path);

    for (std::int32_t y = 0; y < 5; ++y) {
        for (std::int32_t x = 0; x < 7; ++x) {
            const std::size_t at =
                (static_cast<std::size_t>(y) * 7 + static_cast<std::size_t>(x)) * 3;
            EXPECT_EQ(make_rgb32(rgb[at], rgb[at + 1], rgb[at + 2]), surface.pixel_at(x, y))
                << x << ", " << y;
        }
    }
}

TEST(WritePng, ReportsAFileThatCannotBeWritten) {
    const raster_surface surface(2, 2);
    EXPECT_FALSE(write_png("/nonexistent-directory/plot.png", surface));
    EXPECT_FALSE(write_png(std::filesystem::temp_directory_path() / "lumora_empty.png",
                           raster_surface(0, 3)));
}

}  // namespace
}  // namespace lumora
