/*
 * Reads a typed position by splitting it at the first comma and converting both halves with
 * whole_number; a missing comma or an unreadable half yields nothing.
 */
#include "cli/client_point.h"

#include "cli/whole_number.h"

namespace lumora {

std::optional<client_point> parse_client_point(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> x = whole_number<std::int32_t>(text.substr(0, comma));
    const std::optional<std::int32_t> y = whole_number<std::int32_t>(text.substr(comma + 1));
    if (!x || !y) {
        return std::nullopt;
    }
    return client_point{*x, *y};
}

}  // namespace lumora
