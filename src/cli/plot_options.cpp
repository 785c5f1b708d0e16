/*
 * Reads a click position from text and writes a two-variable result's plot to a file. The text is
 * split at its first comma, and both halves must pass the same whole-number test. The writer asks
 * check_plot_exists first, then paints the plot and encodes it; each false return has already put
 * its message on err.
 */
#include "cli/plot_options.h"

#include <charconv>

#include "presentation/colour_map.h"
#include "presentation/plot_composition.h"
#include "presentation/png_export.h"
#include "problem/clumora_doc.h"

namespace lumora {

namespace {

// A whole number filling all of text.
std::optional<std::int32_t> whole_number(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no spaces and takes no plus sign, and stop != end refuses a tail, so " 5",
    // "+5" and "5x" all give nothing; so does a number beyond 32 bits.
    if (error != std::errc{} || stop != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<client_point> parse_client_point(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> x = whole_number(text.substr(0, comma));
    // A second comma stays in this half and fails there: "3,-4,5" leaves "-4,5", where reading
    // stops before the end.
    const std::optional<std::int32_t> y = whole_number(text.substr(comma + 1));
    if (!x || !y) {
        return std::nullopt;
    }
    return client_point{*x, *y};
}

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
