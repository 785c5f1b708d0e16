#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumora {

// How a method property field's text is read and shown.

// Reads text (at most its first 399 characters) as the C conversion "%lf" does: leading blanks
// are skipped, a real number must follow, whatever follows it is ignored. Nothing when no
// number can be read.
std::optional<double> read_parameter_field(std::string_view text);

// The text a field shows for x: "%.*g" with precision 15.
std::string format_parameter_field(double x);

inline constexpr std::string_view enter_a_number_message = "Enter a number.";

// "Enter a number between %1 and %2." with both bounds in the field's format.
std::string number_between_message(double minimum, double maximum);

}  // namespace lumora
