#pragma once

#include <optional>
#include <vector>

namespace lumora {

class ClumoraDoc;

// The plot the view shows for the document's two-variable result, pixel for pixel, as the
// bytes of a PNG file. Nothing when the document holds no such result; std::bad_alloc when the
// memory for the picture or its encoding runs out.
std::optional<std::vector<unsigned char>> plot_png(ClumoraDoc& doc);

}  // namespace lumora
