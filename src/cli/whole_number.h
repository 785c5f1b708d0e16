#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace lumora {

// A whole number of type Integer filling all of text: an optional minus sign and decimal
// digits, nothing before or after. Nothing for an empty text, any other character, or a value
// outside Integer's range.
template <typename Integer>
std::optional<Integer> whole_number(std::string_view text) {
    Integer value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace lumora
