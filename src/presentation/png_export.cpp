#include "presentation/png_export.h"

#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace lumora {

namespace {

// Row filters cost more time than they save on these plots, with their wide bands of one colour
// and their fine rings. zlib's level 3 compresses the ringed maps about as small as the default
// level with every filter tried, in a fifth of the time. A plot that level 3 already brings
// under a sixteenth of its raw size is mostly wide bands: the default level halves it again for
// a few milliseconds more.
constexpr int fast_level = 3;
constexpr int default_level = 6;
constexpr std::size_t well_compressed_ratio = 16;

struct context_deleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

struct buffer_deleter {
    void operator()(void* buffer) const { std::free(buffer); }
};

// The PNG file of 8-bit RGB rows, compressed at the given zlib level without row filters.
std::optional<std::vector<std::uint8_t>> encode_rgb(const std::vector<std::uint8_t>& rgb,
                                                    std::size_t width, std::size_t height,
                                                    int level) {
    const std::unique_ptr<spng_ctx, context_deleter> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) {
        return std::nullopt;
    }
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    // The colours are sRGB, rendering intent perceptual (0).
    if (spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0 ||
        spng_set_ihdr(context.get(), &header) != 0 || spng_set_srgb(context.get(), 0) != 0 ||
        spng_set_option(context.get(), SPNG_IMG_COMPRESSION_LEVEL, level) != 0 ||
        spng_set_option(context.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE) != 0 ||
        spng_encode_image(context.get(), rgb.data(), rgb.size(), SPNG_FMT_PNG,
                          SPNG_ENCODE_FINALIZE) != 0) {
        return std::nullopt;
    }
    std::size_t size = 0;
    int error = 0;
    const std::unique_ptr<void, buffer_deleter> buffer(
        spng_get_png_buffer(context.get(), &size, &error));
    if (!buffer || error != 0) {
        return std::nullopt;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> rgb_bytes(const raster_surface& surface) {
    const auto count =
        static_cast<std::size_t>(surface.width()) * static_cast<std::size_t>(surface.height());
    std::vector<std::uint8_t> rgb(count * 3);
    const rgb32* pixels = surface.data();
    for (std::size_t i = 0; i < count; ++i) {
        rgb[3 * i] = static_cast<std::uint8_t>((pixels[i] >> 16U) & 0xFFU);
        rgb[3 * i + 1] = static_cast<std::uint8_t>((pixels[i] >> 8U) & 0xFFU);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i] & 0xFFU);
    }
    return rgb;
}

std::optional<std::vector<std::uint8_t>> encode_png(const raster_surface& surface) {
    const auto width = static_cast<std::size_t>(surface.width());
    const auto height = static_cast<std::size_t>(surface.height());
    if (width == 0 || height == 0) {
        return std::nullopt;  // PNG has no empty images
    }
    const std::vector<std::uint8_t> rgb = rgb_bytes(surface);
    std::optional<std::vector<std::uint8_t>> file = encode_rgb(rgb, width, height, fast_level);
    if (file && file->size() < rgb.size() / well_compressed_ratio) {
        file = encode_rgb(rgb, width, height, default_level);
    }
    return file;
}

bool write_png(const std::filesystem::path& path, const raster_surface& surface) {
    const std::optional<std::vector<std::uint8_t>> bytes = encode_png(surface);
    if (!bytes) {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes->data()),
               static_cast<std::streamsize>(bytes->size()));
    file.close();
    return !file.fail();
}

}  // namespace lumora
