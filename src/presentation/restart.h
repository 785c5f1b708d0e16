#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "numeric/real_vector.h"
#include "optimization/run_control.h"
#include "presentation/plot_mapping.h"

namespace lumora {

class ClumoraDoc;

// The point a double-click at client position (x, y) on the view whose plot occupies area
// would restart from: pixel_to_point(area, x - left, bottom - y, rectangle), the point whose
// value the pixel shows. None unless the document holds a result whose first corner has
// exactly two coordinates and the position lies strictly inside the area (left < x < right
// and top < y < bottom).
// With a view (a rectangle the plot shows instead of the problem's), the pixel maps through
// it, and a point outside the problem's rectangle is none.
std::optional<RealVector> restart_point(const ClumoraDoc& doc, const plot_area& area,
                                        std::int32_t x, std::int32_t y,
                                        const std::array<RealVector, 2>* view = nullptr);

// A double-click at client position (x, y) on the view whose plot occupies area: where
// restart_point gives a point, the document restarts the method from it (restart_from), and
// the caller shows the new result. Otherwise nothing changes. Returns whether the method was
// restarted; an exception of the run propagates.
bool restart_at(ClumoraDoc& doc, const plot_area& area, std::int32_t x, std::int32_t y,
                const run_controls& controls = {}, const std::array<RealVector, 2>* view = nullptr);

// What the pointer at client position (x, y) reads: the restart point there and the
// objective's value at it, "(x y )  f = value", both in the report's number format. One
// evaluation of the objective; none, and no text, where restart_point gives no point.
// Through a view, the readout shows its point wherever the view reaches, inside the problem's
// rectangle or not: the map shows the value there too.
std::optional<std::string> cursor_readout(const ClumoraDoc& doc, const plot_area& area,
                                          std::int32_t x, std::int32_t y,
                                          const std::array<RealVector, 2>* view = nullptr);

}  // namespace lumora
