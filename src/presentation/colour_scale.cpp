#include "presentation/colour_scale.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/checked_conversion.h"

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
// patterns are: the search gallops from the estimate's bit pattern, in steps that double, until
// it has the answer between two patterns, then halves that bracket.
template <typename Level>
double first_distance_below(const Level& level, double j, double estimate, double reach) {
    const auto below = [&](std::uint64_t bits) { return level(std::bit_cast<double>(bits)) < j; };
    const auto reach_bits = std::bit_cast<std::uint64_t>(reach);
    const std::uint64_t start = std::min(std::bit_cast<std::uint64_t>(estimate), reach_bits);
    std::uint64_t low = 0;            // the level at low may still be j or more
    std::uint64_t high = reach_bits;  // the level at high is below j
    if (below(start)) {
        high = start;
        for (std::uint64_t step = 1; step <= high; step *= 2) {
            if (!below(high - step)) {
                low = high - step + 1;
                break;
            }
            high -= step;
        }
    } else {
        low = start + 1;
        for (std::uint64_t step = 1; step < reach_bits - low; step *= 2) {
            if (below(low + step)) {
                high = low + step;
                break;
            }
            low += step + 1;
        }
    }
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (below(middle)) {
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
        // Level j ends close to (17 - j) / 17 of the way to the side's end.
        const double estimate = reach * static_cast<double>(top_level - j) / top_level;
        level_end_[j] = first_distance_below(level_at, static_cast<double>(j), estimate, reach);
    }
    for (unsigned k = 0; k <= top_level; ++k) {
        colours_[k] = to_rgb32(colour_of_level(static_cast<double>(k), sign > 0));
    }
    reach_ = reach;
    levels_per_unit_ = top_level / reach;
    sort_into_buckets();
}

void colour_scale::side::sort_into_buckets() {
    const double per_unit = static_cast<double>(buckets) / reach_;
    // A side too short for its distances to be counted in buckets keeps them all in bucket 0.
    if (!(per_unit * reach_ <= static_cast<double>(buckets))) {
        return;
    }
    // A distance lies below level j's end exactly when its bucket comes before the end's bucket,
    // unless they share one. So a bucket's level is 17 less the ends in it and before it, and a
    // bucket with an end in it has none.
    std::array<std::uint8_t, buckets + 1> ends_in{};
    for (unsigned j = 1; j <= top_level; ++j) {
        ++ends_in[bucket_of(level_end_[j], per_unit)];
    }
    unsigned ends_so_far = 0;
    for (std::size_t b = 0; b <= buckets; ++b) {
        ends_so_far += ends_in[b];
        bucket_colours_[b] = ends_in[b] > 0 ? level_ends_within : colours_[top_level - ends_so_far];
    }
    buckets_per_unit_ = per_unit;
}

}  // namespace lumora
