/*
 * Reads and shows the numbers in parameter fields. Reading tries a decimal number first and an
 * infinity second, and the range message uses the same formatting as the fields.
 */
#include "problem/parameter_field.h"

#include <array>
#include <charconv>
#include <limits>
#include <system_error>

#include "problem/decimal_number.h"

namespace lumora {

namespace {

// Folds only A to Z in text, so the second argument must already be lower case.
bool equal_ignoring_case(std::string_view text, std::string_view lower_case_word) {
    if (text.size() != lower_case_word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower_case_word[i]) {
            return false;
        }
    }
    return true;
}

// An optional sign and "inf", in any case, as a field shows an infinite value.
std::optional<double> read_infinity(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Only three characters are compared, so "-Infinity" reads as minus infinity, while "in" fails
    // on its length.
    if (!equal_ignoring_case(text.substr(0, 3), "inf")) {
        return std::nullopt;
    }
    constexpr double infinity = std::numeric_limits<double>::infinity();
    return negative ? -infinity : infinity;
}

}  // namespace

std::optional<double> read_parameter_field(std::string_view text) {
    // The limit counts leading blanks too, so a number after 399 blanks is not seen.
    const std::string_view kept = text.substr(0, parameter_field_limit);
    const std::string_view rest = kept.substr(skip_blanks(kept, 0));
    if (const std::optional<scanned_number> number = scan_decimal_number(rest)) {
        return number->value;
    }
    return read_infinity(rest);
}

std::string format_parameter_field(double x) {
    // to_chars with a precision formats as printf's "%.*g" does in the classic "C" locale,
    // whatever the process locale.
    std::array<char, 64> buffer{};
    // Fifteen significant digits hide rounding noise, so 0.1 + 0.2 shows as "0.3", but reading a
    // shown text back may give a slightly different double.
    const std::to_chars_result result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                      x, std::chars_format::general, 15);
    if (result.ec != std::errc{}) {
        return {};
    }
    // to_chars writes no terminating zero, so the end must come from result.ptr.
    return std::string(buffer.data(), result.ptr);
}

std::string number_between_message(double minimum, double maximum) {
    return "Enter a number between " + format_parameter_field(minimum) + " and " +
           format_parameter_field(maximum) + ".";
}

}  // namespace lumora
