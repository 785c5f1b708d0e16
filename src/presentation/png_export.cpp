#include "presentation/png_export.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace lumora {

bool write_png(const std::filesystem::path& path, const raster_surface& surface) {
    const auto width = static_cast<std::size_t>(surface.width());
    const auto height = static_cast<std::size_t>(surface.height());
    if (width == 0 || height == 0) {
        return false;  // PNG has no empty images
    }
    // Bytes red, green, blue per pixel, taken from the colour values, not from their layout in
    // memory, so the file is the same on any byte order.
    std::vector<png_byte> rgb;
    rgb.reserve(width * height * 3);
    const rgb32* pixels = surface.data();
    for (std::size_t i = 0; i < width * height; ++i) {
        rgb.push_back(static_cast<png_byte>((pixels[i] >> 16U) & 0xFFU));
        rgb.push_back(static_cast<png_byte>((pixels[i] >> 8U) & 0xFFU));
        rgb.push_back(static_cast<png_byte>(pixels[i] & 0xFFU));
    }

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
