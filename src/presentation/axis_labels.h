#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumora {

// The decimal exponent of a positive finite x: 0.05 gives -2, 300 gives 2.
int decimal_exponent(double x);

// The labels of round value ticks (multiples of spacing, itself 1, 2 or 5 times a power of
// ten), all in one style: plain decimals ("0", "0.25", "250000") when the longest of them has
// at most 6 characters or is no longer than the longest in the other style, otherwise powers of
// ten written as 1e8 ("-1.5e6", "2.5e-7", "0"). Each label has the digits that tell it from its
// neighbours, and no trailing zeros.
std::vector<std::string> value_labels(std::span<const double> ticks, double spacing);

// The labels of the powers of ten 10^k for the given exponents k of a log axis, in the same two
// styles: plain ("0.001", "1", "100") or 1e8 style ("1e-16", "1", "1e8"; 10^0 is "1").
std::vector<std::string> power_of_ten_labels(std::span<const std::int32_t> exponents);

// The label of a step tick on an axis whose largest tick is largest: below 10,000 plain digits
// ("1000"), from there on thousands, millions, ... with the suffixes k, M, G, T, P and E
// ("500k", "1.5M", "100M"; steps below 1000 stay plain). Exact: no digit is rounded away.
std::string step_label(std::uint64_t step, std::uint64_t largest);

}  // namespace lumora
