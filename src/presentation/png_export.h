#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "presentation/raster_surface.h"

namespace lumora {

// The surface's pixels as bytes red, green, blue, row after row from the top, taken from the
// colour values, not from their layout in memory, so the bytes are the same on any byte order.
std::vector<std::uint8_t> rgb_bytes(const raster_surface& surface);

// The bytes of the 8-bit RGB PNG file that write_png writes, pixel for pixel, or nothing for
// an image without pixels (PNG has none) or when the encoder fails.
std::optional<std::vector<std::uint8_t>> encode_png(const raster_surface& surface);

// Writes surface as an 8-bit RGB PNG file, pixel for pixel. Returns false when the file could
// not be written.
bool write_png(const std::filesystem::path& path, const raster_surface& surface);

}  // namespace lumora
