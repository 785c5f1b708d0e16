#include "presentation/png_export.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace lumora {

namespace {

// Bytes red, green, blue per pixel, taken from the colour values, not from their layout in
// memory, so the file is the same on any byte order.
std::vector<png_byte> rgb_bytes(const raster_surface& surface) {
    const auto count =
        static_cast<std::size_t>(surface.width()) * static_cast<std::size_t>(surface.height());
    std::vector<png_byte> rgb;
    rgb.reserve(count * 3);
    const rgb32* pixels = surface.data();
    for (std::size_t i = 0; i < count; ++i) {
        rgb.push_back(static_cast<png_byte>((pixels[i] >> 16U) & 0xFFU));
        rgb.push_back(static_cast<png_byte>((pixels[i] >> 8U) & 0xFFU));
        rgb.push_back(static_cast<png_byte>(pixels[i] & 0xFFU));
    }
    return rgb;
}

png_image rgb_image(const raster_surface& surface) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.width());
    image.height = static_cast<png_uint_32>(surface.height());
    image.format = PNG_FORMAT_RGB;
    return image;
}

}  // namespace

std::optional<std::vector<unsigned char>> encode_png(const raster_surface& surface) {
    if (surface.width() <= 0 || surface.height() <= 0) {
        return std::nullopt;  // PNG has no empty images
    }
    const std::vector<png_byte> rgb = rgb_bytes(surface);
    const auto row_stride = static_cast<png_int_32>(surface.width()) * 3;
    png_image image = rgb_image(surface);
    png_alloc_size_t size = 0;
    // The first call measures, the second writes.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), row_stride, nullptr) ==
        0) {
        png_image_free(&image);
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(size);
    const int written =
        png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), row_stride, nullptr);
    png_image_free(&image);
    if (written == 0) {
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

bool write_png(const std::filesystem::path& path, const raster_surface& surface) {
    const auto width = static_cast<std::size_t>(surface.width());
    const auto height = static_cast<std::size_t>(surface.height());
    if (width == 0 || height == 0) {
        return false;  // PNG has no empty images
    }
    const std::vector<png_byte> rgb = rgb_bytes(surface);

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const int written = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(),
                                                static_cast<png_int_32>(width * 3), nullptr);
    png_image_free(&image);
    return written != 0;
}

}  // namespace lumora
