// The lock-step parse of any three texts ends with three points of one length, at least 1.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "problem/point_text_parsing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input is split into the three texts at its first two '|' characters.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t first_end = std::min(input.find('|'), input.size());
    const std::string_view rest = input.substr(std::min(first_end + 1, input.size()));
    const std::size_t second_end = std::min(rest.find('|'), rest.size());
    const std::string_view first = input.substr(0, first_end);
    const std::string_view second = rest.substr(0, second_end);
    const std::string_view initial = rest.substr(std::min(second_end + 1, rest.size()));

    const lumora::parsed_points points = lumora::parse_point_texts(first, second, initial);
    const std::size_t n = points.second_corner.size();
    if (n == 0 || points.first_corner.size() != n || points.initial_point.size() != n) {
        std::abort();
    }
    return 0;
}
