#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

// How a method property field's text is read and shown.

// A field's text holds at most this many characters; only they are read.
inline constexpr std::size_t parameter_field_limit = 399;

// Reads text (at most its first 399 characters) as the C conversion "%lf" does: leading blanks
// are skipped, a real number must follow, whatever follows it is ignored ("0.5 abc" is 0.5).
// Nothing when no number can be read. The number is a decimal real in the classic "C" locale
// (see scan_decimal_number): a value beyond the range of a double reads as an infinity of its
// sign, one too small as a zero of its sign. "inf" with an optional sign, in any case, reads as
// an infinity, so that a field showing an infinite value ("inf", "-inf") reads back. "nan" is
// not a number here, so a parameter is never NaN, and hexadecimal forms are not read ("0x10"
// reads as 0, its leading digit).
std::optional<double> read_parameter_field(std::string_view text);

// The text a field shows for x: "%.*g" with precision 15, in the classic "C" locale.
std::string format_parameter_field(double x);

inline constexpr std::string_view enter_a_number_message = "Enter a number.";

// "Enter a number between %1 and %2." with both bounds in the field's format.
std::string number_between_message(double minimum, double maximum);

}  // namespace lumora
