#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/result_figure.h"

namespace lumora {

// The bytes of a PNG file of the figure (draw_figure), or nothing when the encoder fails.
std::optional<std::vector<std::uint8_t>> figure_png(const figure_layout& layout);

// The figure as a standalone SVG document of its size in pixels: a white background, the
// picture as an embedded PNG (a data: URI) at its place, the items as line_chart_svg writes
// them. Nothing when the picture's encoder fails.
std::optional<std::string> figure_svg(const figure_layout& layout);

// bytes in base64 (RFC 4648, with padding).
std::string base64_of(std::span<const std::uint8_t> bytes);

}  // namespace lumora
