#pragma once

#include <filesystem>
#include <ostream>

namespace lumora {

class ClumoraDoc;

// Writes the plot the view shows for the document's result, pixel for pixel, as a PNG file.
// Returns false, after telling err why, when the result has other than two variables (nothing
// is written then) or when the file cannot be written.
bool write_plot_image(ClumoraDoc& doc, const std::filesystem::path& path, std::ostream& err);

// Whether the document's result can be shown as a plot; otherwise tells err and returns false.
bool check_plot_exists(const ClumoraDoc& doc, std::ostream& err);

}  // namespace lumora
