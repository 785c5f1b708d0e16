/*
 * Sends images to PNG and back: a surface is written with write_png, read again by the libpng
 * reader in png_reading.h and compared pixel by pixel. encode_png is held to the same result,
 * since its bytes, or at least their number, must match the written file. The sample images range
 * from a single pixel to noise, so both small and poorly compressible data pass through the
 * encoder. Failures are expected as false or as an empty optional.
 */
#include "presentation/png_export.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "numeric/objective_functions.h"
#include "png_reading.h"
#include "presentation/colour_map.h"
#include "presentation/plot_composition.h"
#include "test_problems.h"

namespace lumora {
namespace {

using testing::fixed_path;

TEST(WritePng, WritesExactlyThePixels) {
    raster_surface surface(7, 5);
    // Red follows x and green follows y, so no two pixels are equal and a swapped channel or axis
    // shows up. The largest values, 6 * 37 = 222, 4 * 51 = 204 and 6 * 4 + 1 = 25, fit in a byte.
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
    // Removed before the check on read, because a failed ASSERT leaves the test at once and the
    // file would stay behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(testing::same_pixels(*read, surface));
    // The bytes made in memory are those of the file.
    EXPECT_EQ(encode_png(surface), file_bytes);
}

// Images of one pixel, of a ringed and a banded map with a path (the banded one compresses well
// enough to be compressed again harder), and of noise that does not compress.
std::vector<raster_surface> sample_images() {
    std::vector<raster_surface> images;
    images.emplace_back(1, 1);
    images.back().set_pixel(0, 0, make_rgb32(1, 2, 3));

    const fixed_path problem(std::make_unique<my_function_2>(2), {-2, -2}, {2, 2},
                             {{1, 1}, {-1.5, 0.5}, {0, 0}});
    colour_cache cache;
    images.push_back(compose_plot(view_plot_area, cache, problem));
    const fixed_path dome(std::make_unique<dome_function>(2), {-2, -2}, {2, 2}, {{1, 1}, {0, 0}});
    colour_cache dome_cache;
    images.push_back(compose_plot(view_plot_area, dome_cache, dome));

    raster_surface noise(320, 200);
    std::uint32_t state = 1;
    for (std::int32_t y = 0; y < 200; ++y) {
        for (std::int32_t x = 0; x < 320; ++x) {
            // The odd multiplier keeps the state odd and so never zero. The shift drops the low
            // bits, which repeat soonest, and leaves 24 bits of colour under the opaque top byte:
            // the first state 0x278DDE6D gives the pixel 0xFF278DDE.
            state = state * 663608941U;
            noise.set_pixel(x, y, 0xFF000000U | (state >> 8U));
        }
    }
    images.push_back(noise);
    return images;
}

TEST(EncodePng, EightBitRgbWithExactlyThePixels) {
    for (const raster_surface& image : sample_images()) {
        const std::optional<std::vector<std::uint8_t>> bytes = encode_png(image);
        ASSERT_TRUE(bytes.has_value()) << image.width() << " x " << image.height();
        // The header chunk follows the 8-byte signature: length, "IHDR", width, height, then
        // the bit depth and the colour type (2, truecolour) at bytes 24 and 25.
        ASSERT_GT(bytes->size(), 26U);
        EXPECT_EQ((*bytes)[24], 8);
        EXPECT_EQ((*bytes)[25], 2);

        const auto path = std::filesystem::temp_directory_path() / "lumora_encode_png_test.png";
        ASSERT_TRUE(write_png(path, image));
        EXPECT_EQ(std::filesystem::file_size(path), bytes->size());
        const std::optional<raster_surface> read = testing::read_png(path);
        std::filesystem::remove(path);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(testing::same_pixels(*read, image)) << image.width() << " x " << image.height();
    }
}

TEST(WritePng, ReportsAFileThatCannotBeWritten) {
    const raster_surface surface(2, 2);
    EXPECT_FALSE(write_png("/nonexistent-directory/plot.png", surface));
    // The path itself is usable here; the write must fail because an image without columns has no
    // pixels to encode.
    EXPECT_FALSE(write_png(std::filesystem::temp_directory_path() / "lumora_empty.png",
                           raster_surface(0, 3)));
    EXPECT_FALSE(encode_png(raster_surface(0, 3)).has_value());
}

}  // namespace
}  // namespace lumora
