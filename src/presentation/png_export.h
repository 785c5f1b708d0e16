#pragma once

#include <filesystem>

#include "presentation/raster_surface.h"

namespace lumora {

// Writes surface as an 8-bit RGB PNG file, pixel for pixel. Returns false when the file could
// not be written.
bool write_png(const std::filesystem::path& path, const raster_surface& surface);

}  // namespace lumora
