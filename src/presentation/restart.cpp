#include "presentation/restart.h"

#include <algorithm>
#include <sstream>

#include "presentation/results_report.h"
#include "problem/clumora_doc.h"

namespace lumora {

namespace {

// The point under (x, y) through the rectangle shown, inside the problem's rectangle or not.
std::optional<RealVector> point_under(const ClumoraDoc& doc, const plot_area& area, std::int32_t x,
                                      std::int32_t y, const std::array<RealVector, 2>* view) {
    if (!doc.first_run()) {
        return std::nullopt;
    }
    const optimization_run& optimizer = *doc.first_run();
    // The test is on the first corner's size, whatever the run's dimension; the second corner
    // must also have the two coordinates the mapping reads.
    if (optimizer.problem.rectangle[0].size() != 2 || optimizer.problem.rectangle[1].size() < 2) {
        return std::nullopt;
    }
    const bool inside = area.left < x && x < area.right && area.top < y && y < area.bottom;
    if (!inside) {
        return std::nullopt;
    }
    return pixel_to_point(area, std::int64_t{x} - area.left, std::int64_t{area.bottom} - y,
                          view != nullptr ? *view : optimizer.problem.rectangle);
}

bool inside_rectangle(const RealVector& p, const std::array<RealVector, 2>& rectangle) {
    for (std::size_t k = 0; k < 2; ++k) {
        const double low = std::min(rectangle[0][k], rectangle[1][k]);
        const double high = std::max(rectangle[0][k], rectangle[1][k]);
        if (!(low <= p[k] && p[k] <= high)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<RealVector> restart_point(const ClumoraDoc& doc, const plot_area& area,
                                        std::int32_t x, std::int32_t y,
                                        const std::array<RealVector, 2>* view) {
    std::optional<RealVector> p = point_under(doc, area, x, y, view);
    // A view may reach outside the problem's rectangle; a method starts only inside it.
    if (p && view != nullptr && !inside_rectangle(*p, doc.first_run()->problem.rectangle)) {
        return std::nullopt;
    }
    return p;
}

bool restart_at(ClumoraDoc& doc, const plot_area& area, std::int32_t x, std::int32_t y,
                const run_controls& controls, const std::array<RealVector, 2>* view) {
    std::optional<RealVector> start = restart_point(doc, area, x, y, view);
    if (!start) {
        return false;
    }
    static_cast<void>(doc.restart_from(std::move(*start), controls));
    return true;
}

std::optional<std::string> cursor_readout(const ClumoraDoc& doc, const plot_area& area,
                                          std::int32_t x, std::int32_t y,
                                          const std::array<RealVector, 2>* view) {
    const std::optional<RealVector> p = point_under(doc, area, x, y, view);
    if (!p) {
        return std::nullopt;
    }
    const double value = doc.first_run()->problem.objective->value(*p);
    std::ostringstream text = text_stream();
    text << vector_text("", *p) << "  f = " << value;
    return text.str();
}

}  // namespace lumora
