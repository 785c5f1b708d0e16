#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumora {

// A position in the view's client coordinates, as a double-click reports it.
struct client_point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const client_point&, const client_point&) = default;
};

// Reads "X,Y": two whole numbers in the 32-bit range, each with an optional minus sign,
// separated by one comma, nothing else. Nothing for any other text.
std::optional<client_point> parse_client_point(std::string_view text);

}  // namespace lumora
