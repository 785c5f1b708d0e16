#include "presentation/png_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "png_reading.h"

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
    const std::optional<raster_surface> read = testing::read_png(path);
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> file_bytes{std::istreambuf_iterator<char>(file), {}};
    std::filesystem::remove(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(testing::same_pixels(*read, surface));
    // The bytes made in memory are those of the file.
    EXPECT_EQ(encode_png(surface), file_bytes);
}

TEST(WritePng, ReportsAFileThatCannotBeWritten) {
    const raster_surface surface(2, 2);
    EXPECT_FALSE(write_png("/nonexistent-directory/plot.png", surface));
    EXPECT_FALSE(write_png(std::filesystem::temp_directory_path() / "lumora_empty.png",
                           raster_surface(0, 3)));
    EXPECT_FALSE(encode_png(raster_surface(0, 3)).has_value());
}

}  // namespace
}  // namespace lumora
