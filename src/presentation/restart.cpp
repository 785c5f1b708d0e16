/*
 * Turns a position on the plot into a point of the current result's rectangle, then either
 * restarts the run from it or reports the objective there. Both uses go through restart_point, so
 * the readout shows the very point a double-click would start from.
 */
#include "presentation/restart.h"

#include <sstream>

#include "presentation/results_report.h"
#include "problem/clumora_doc.h"

namespace lumora {

std::optional<RealVector> restart_point(const ClumoraDoc& doc, const plot_area& area,
                                        std::int32_t x, std::int32_t y) {
    if (!doc.optimizer) {
        return std::nullopt;
    }
    const optimization& optimizer = *doc.optimizer;
    // The test is on the first corner's size, whatever the run's dimension; the second corner
    // must also have the two coordinates the mapping reads.
    if (optimizer.rectangle[0].size() != 2 || optimizer.rectangle[1].size() < 2) {
        return std::nullopt;
    }
    // The edges themselves are excluded: an area from 0 to 500 accepts 1 ... 499 on each axis.
    const bool inside = area.left < x && x < area.right && area.top < y && y < area.bottom;
    if (!inside) {
        return std::nullopt;
    }
    // Offsets count from the bottom-left, so y is flipped: in that area, client position (125,
    // 375) becomes offsets (125, 125).
    return pixel_to_point(area, std::int64_t{x} - area.left, std::int64_t{area.bottom} - y,
                          optimizer.rectangle);
}

bool restart_at(ClumoraDoc& doc, const plot_area& area, std::int32_t x, std::int32_t y,
                const run_controls& controls) {
    std::optional<RealVector> start = restart_point(doc, area, x, y);
    if (!start) {
        return false;
    }
    // The point is moved into the document, so start must not be read after this call.
    static_cast<void>(doc.restart_from(std::move(*start), controls));
    return true;
}

std::optional<std::string> cursor_readout(const ClumoraDoc& doc, const plot_area& area,
                                          std::int32_t x, std::int32_t y) {
    const std::optional<RealVector> p = restart_point(doc, area, x, y);
    if (!p) {
        return std::nullopt;
    }
    // A point exists only when doc.optimizer is set, so the pointer needs no second test here.
    const double value = doc.optimizer->objective->value(*p);
    std::ostringstream text = text_stream();
    text << vector_text("", *p) << "  f = " << value;
    return text.str();
}

}  // namespace lumora
