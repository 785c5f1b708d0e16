#pragma once

#include <optional>
#include <vector>

namespace lumora {

class ClumoraDoc;

// The plot the view shows for the document's two-variable result, pixel for pixel, as the
// bytes of a PNG file; with markers, the rings at the start and the end of the path drawn over
// it, as the view draws them when asked to. Nothing when the document holds no such result;
// std::bad_alloc when the memory for the picture or its encoding runs out.
std::optional<std::vector<unsigned char>> plot_png(ClumoraDoc& doc, bool markers = false);

}  // namespace lumora
