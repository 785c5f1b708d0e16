#include "cli/plot_image.h"

#include "presentation/colour_map.h"
#include "presentation/plot_composition.h"
#include "presentation/png_export.h"
#include "problem/clumora_doc.h"

namespace lumora {

bool check_plot_exists(const ClumoraDoc& doc, std::ostream& err) {
    if (doc.optimizer && doc.two_dimensional != 0) {
        return true;
    }
    err << "lumora-cli: --image needs a problem of two variables; this one has "
        << (doc.optimizer ? doc.optimizer->rectangle[1].size() : 0) << ".\n";
    return false;
}

bool write_plot_image(ClumoraDoc& doc, const std::filesystem::path& path, std::ostream& err) {
    if (!check_plot_exists(doc, err)) {
        return false;
    }
    // A fresh cache holds the same colours as the window's: a restart changes neither the
    // rectangle nor the objective.
    colour_cache cache;
    const std::optional<raster_surface> plot = paint_plot(doc, cache, view_plot_area);
    if (!plot || !write_png(path, *plot)) {
        err << "lumora-cli: cannot write the image file \"" << path.string() << "\".\n";
        return false;
    }
    return true;
}

}  // namespace lumora
