#include "presentation/restart.h"

#include "problem/clumora_doc.h"

namespace lumora {

bool prepare_restart(ClumoraDoc& doc, const plot_area& area, std::int32_t x, std::int32_t y) {
    if (!doc.optimizer) {
        return false;
    }
    optimization& optimizer = *doc.optimizer;
    // The test is on the first corner's size, whatever the run's dimension; the second corner
    // must also have the two coordinates the mapping reads.
    if (optimizer.rectangle[0].size() != 2 || optimizer.rectangle[1].size() < 2) {
        return false;
    }
    const bool inside = area.left < x && x < area.right && area.top < y && y < area.bottom;
    if (!inside) {
        return false;
    }
    optimizer.start_point = pixel_to_point(area, std::int64_t{x} - area.left,
                                           std::int64_t{area.bottom} - y, optimizer.rectangle);
    // The run would empty the path too; doing it here, on the caller's thread, means that a
    // reader of the old path is done before the run begins.
    optimizer.approximations.clear();
    return true;
}

bool restart_at(ClumoraDoc& doc, const plot_area& area, std::int32_t x, std::int32_t y,
                const run_controls& controls) {
    if (!prepare_restart(doc, area, x, y)) {
        return false;
    }
    try {
        static_cast<void>(doc.run_optimizer(controls));
    } catch (...) {
        doc.run_failed();
        throw;
    }
    doc.update_all_views();
    return true;
}

}  // namespace lumora
