#include "presentation/colour_scale.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "support/checked_conversion.h"

namespace lumora {
namespace {

// The level k of a quotient q: 0 at q = 1, 17 at q = 0.
double level(double q) {
    return std::floor((255.0 - q * 255.0) / 15.0);
}

// The colour of level k, above 0 (red to green) or below it (blue to green).
scale_colour colour_of_level(double k, bool above) {
    const double fading = 255.0 - 15.0 * k;
    const double end_component = fading > 0 ? fading : 0.0;
    return above ? scale_colour{end_component, 15.0 * k, 0.0}
                 : scale_colour{0.0, 15.0 * k, end_component};
}

std::uint8_t component_byte(double component) {
    return static_cast<std::uint8_t>(truncate_to_int32(component) & 0xFF);
}

// The smallest distance d in [0, reach] whose level(d) is below j, for a level that cannot rise
// as d grows and is below j at reach. Distances from 0 to reach are ordered as their bit
// patterns are, so the answer is found by halving the range of patterns.
template <typename Level>
double first_distance_below(const Level& level, double j, double reach) {
    std::uint64_t low = 0;  // the level at low may still be j or more
    std::uint64_t high = std::bit_cast<std::uint64_t>(reach);  // the level at high is below j
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (level(std::bit_cast<double>(middle)) < j) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return std::bit_cast<double>(low);
}

}  // namespace

scale_colour sample_colour(double v, double largest, double smallest) {
    if (0 <= v) {
        return colour_of_level(level(v / largest), true);
    }
    return colour_of_level(level(v / smallest), false);
}

rgb32 to_rgb32(const scale_colour& colour) {
    return make_rgb32(component_byte(colour.red), component_byte(colour.green),
                      component_byte(colour.blue));
}

colour_scale::colour_scale(double largest, double smallest)
    : largest_(largest), smallest_(smallest), above_(largest, 1.0), below_(smallest, -1.0) {}

colour_scale::side::side(double end, double sign) {
    const double reach = sign * end;
    if (!(reach > 0.0) || std::isinf(reach)) {
        return;  // covers nothing: every sample of this side takes the scale's arithmetic
    }
    // The level of the sample at distance d, as sample_colour computes it. It cannot rise as d
    // grows (every step of it is a rounded operation that keeps order), is 17 at d = 0 and 0 at
    // the side's end.
    const auto level_at = [&](double d) { return level((sign * d) / end); };
    level_end_.front() = std::numeric_limits<double>::infinity();
    level_end_.back() = -std::numeric_limits<double>::infinity();
    for (unsigned j = 1; j <= top_level; ++j) {
        level_end_[j] = first_distance_below(level_at, static_cast<double>(j), reach);
    }
    for (unsigned k = 0; k <= top_level; ++k) {
        colours_[k] = to_rgb32(colour_of_level(static_cast<double>(k), sign > 0));
    }
    reach_ = reach;
    levels_per_unit_ = top_level / reach;
}

}  // namespace lumora
