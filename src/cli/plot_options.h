#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

namespace lumora {

class ClumoraDoc;

// A position in the view's client coordinates, as a double-click reports it.
struct client_point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const client_point&, const client_point&) = default;
};

// Reads "X,Y": two whole numbers in the 32-bit range, each with an optional minus sign,
// separated by one comma, nothing else. Nothing for any other text.
std::optional<client_point> parse_client_point(std::string_view text);

// Writes the plot the view shows for the document's result, pixel for pixel, as a PNG file.
// Returns false, after telling err why, when the result has other than two variables (nothing
// is written then) or when the file cannot be written.
bool write_plot_image(ClumoraDoc& doc, const std::filesystem::path& path, std::ostream& err);

// Whether the document's result can be shown as a plot; otherwise tells err and returns false.
bool check_plot_exists(const ClumoraDoc& doc, std::ostream& err);

}  // namespace lumora
