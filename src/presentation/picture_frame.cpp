/*
 * Builds coordinate names, turning a zero-based index into a one-based label.
 */
#include "presentation/picture_frame.h"

namespace lumora {

std::string coordinate_name(std::size_t index) {
    return "x_" + std::to_string(index + 1);
}

}  // namespace lumora
