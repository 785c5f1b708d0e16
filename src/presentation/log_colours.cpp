/*
 * Converts samples to the logarithmic scale and back with log1p and expm1, which stay precise for
 * quotients near 0.
 */
#include "presentation/log_colours.h"

#include <cmath>

namespace lumora {

std::optional<log_colour_shift> log_colour_shift::for_range(double smallest, double largest) {
    const double range = largest - smallest;
    // Finite ends can still fail: -1e308 to 1e308 overflows to an infinite range.
    if (!(range > 0.0) || !std::isfinite(range)) {
        return std::nullopt;
    }
    return log_colour_shift{smallest, range * delta_fraction, largest};
}

double log_colour_shift::to_scale(double f) const {
    return std::log1p((f - minimum) / delta);
}

double log_colour_shift::to_value(double t) const {
    return minimum + delta * std::expm1(t);
}

}  // namespace lumora
