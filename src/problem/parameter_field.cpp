#include "problem/parameter_field.h"

#include <array>
#include <charconv>
#include <system_error>

#include "problem/decimal_number.h"

namespace lumora {

std::optional<double> read_parameter_field(std::string_view text) {
    const std::string_view kept = text.substr(0, parameter_field_limit);
    const std::optional<scanned_number> number =
        scan_decimal_number(kept.substr(skip_blanks(kept, 0)));
    if (!number) {
        return std::nullopt;
    }
    return number->value;
}

std::string format_parameter_field(double x) {
    // to_chars with a precision formats as printf's "%.*g" does in the classic "C" locale,
    // whatever the process locale.
    std::array<char, 64> buffer{};
    const std::to_chars_result result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                      x, std::chars_format::general, 15);
    if (result.ec != std::errc{}) {
        return {};
    }
    return std::string(buffer.data(), result.ptr);
}

std::string number_between_message(double minimum, double maximum) {
    return "Enter a number between " + format_parameter_field(minimum) + " and " +
           format_parameter_field(maximum) + ".";
}

}  // namespace lumora
