#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "presentation/raster_surface.h"

namespace lumora {

// Writes surface as an 8-bit RGB PNG file, pixel for pixel. Returns false when the file could
// not be written.
bool write_png(const std::filesystem::path& path, const raster_surface& surface);

// The bytes of the PNG file that write_png writes, or nothing when surface is empty.
std::optional<std::vector<unsigned char>> encode_png(const raster_surface& surface);

}  // namespace lumora
