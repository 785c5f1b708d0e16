#pragma once

#include <optional>

namespace lumora {

// How the colour map spreads its levels over the sampled values.
enum class colour_scaling {
    linear,       // the levels over the values themselves
    logarithmic,  // the levels over log(1 + (f - f_min) / delta), so that small differences
                  // above the smallest value get levels of their own
};

// The shift of the logarithmic colours for one map: a sample f is coloured by
// log1p((f - minimum) / delta), 0 at the smallest sample. delta is the sampled range times
// 2^-20, so that the scale spans about six decades below the range: the top level is
// log1p(2^20), about 13.9, and each of the 18 levels covers a factor of about 2.2 of
// f - f_min + delta.
struct log_colour_shift {
    double minimum = 0.0;
    double delta = 1.0;
    double maximum = 0.0;  // the largest sample, for the legend

    // The fraction of the range that delta is.
    static constexpr double delta_fraction = 0x1p-20;

    // The shift for samples from smallest to largest; none when the range is not a positive
    // finite number (a constant map, an infinite sample, a first sample that is not a number),
    // where the linear colours stand instead.
    static std::optional<log_colour_shift> for_range(double smallest, double largest);

    // The scale's value of sample f; not a number when f is not one.
    [[nodiscard]] double to_scale(double f) const;
    // The sample whose scale value is t, for the legend's borders.
    [[nodiscard]] double to_value(double t) const;
};

}  // namespace lumora
