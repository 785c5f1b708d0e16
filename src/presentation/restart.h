#pragma once

#include <cstdint>

#include "presentation/plot_mapping.h"

namespace lumora {

class ClumoraDoc;

// A double-click at client position (x, y) on the view whose plot occupies area. When the
// document holds a result whose first corner has exactly two coordinates and the click lies
// strictly inside the area (left < x < right and top < y < bottom), the optimizer runs again
// from pixel_to_point(area, x - left, bottom - y, rectangle), the point whose value the
// clicked pixel shows, and every view is told to repaint. Otherwise nothing changes.
// Returns whether the method was restarted.
bool restart_at(ClumoraDoc& doc, const plot_area& area, std::int32_t x, std::int32_t y);

}  // namespace lumora
