#include "problem/decimal_number.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace lumora {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t count_digits(std::string_view text, std::size_t from) {
    std::size_t i = from;
    while (i < text.size() && is_digit(text[i])) {
        ++i;
    }
    return i - from;
}

// The decimal order of magnitude of a mantissa "digits.fraction" with a nonzero digit and the
// exponent already scanned: positive when the value is at least 1, so an out-of-range value
// overflowed, zero or negative when it underflowed. Only its sign matters, so the exponent
// is read up to a bound far beyond any double's range.
std::int64_t decimal_order(std::string_view integer_digits, std::string_view fraction_digits,
                           std::string_view exponent_digits, bool negative_exponent) {
    std::int64_t order = 0;
    const std::size_t first_nonzero = integer_digits.find_first_not_of('0');
    if (first_nonzero != std::string_view::npos) {
        order = static_cast<std::int64_t>(integer_digits.size() - first_nonzero);
    } else {
        const std::size_t leading_zeros = fraction_digits.find_first_not_of('0');
        order = -static_cast<std::int64_t>(leading_zeros);
    }
    constexpr std::int64_t exponent_bound = 1'000'000;
    std::int64_t exponent = 0;
    for (const char c : exponent_digits) {
        exponent = exponent * 10 + (c - '0');
        if (exponent > exponent_bound) {
            exponent = exponent_bound;
            break;
        }
    }
    return negative_exponent ? order - exponent : order + exponent;
}

// Where the parts of a number stand in its text: the unsigned mantissa "digits.fraction" from
// mantissa_begin, then the exponent's digits (none when there is no exponent).
struct number_layout {
    bool negative = false;
    std::size_t mantissa_begin = 0;
    std::size_t integer_count = 0;
    std::size_t fraction_count = 0;
    bool negative_exponent = false;
    std::size_t exponent_begin = 0;
    std::size_t exponent_count = 0;
    std::size_t end = 0;
};

// The optional sign and the mantissa: digits with an optional "." and fraction, at least one
// digit in all. Returns false when there is no mantissa.
bool scan_mantissa(std::string_view text, number_layout& number) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        number.negative = text[i] == '-';
        ++i;
    }
    number.mantissa_begin = i;
    number.integer_count = count_digits(text, i);
    i += number.integer_count;
    if (i < text.size() && text[i] == '.') {
        number.fraction_count = count_digits(text, i + 1);
        if (number.integer_count == 0 && number.fraction_count == 0) {
            return false;
        }
        i += 1 + number.fraction_count;
    } else if (number.integer_count == 0) {
        return false;
    }
    number.end = i;
    number.exponent_begin = i;
    return true;
}

// The optional exponent after the mantissa: "e" or "E", an optional sign, then digits. Without
// a digit the "e" is not part of the number.
void scan_exponent(std::string_view text, number_layout& number) {
    const std::size_t i = number.end;
    if (!(i < text.size() && (text[i] == 'e' || text[i] == 'E'))) {
        return;
    }
    std::size_t j = i + 1;
    bool negative_exponent = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
        negative_exponent = text[j] == '-';
        ++j;
    }
    const std::size_t digits = count_digits(text, j);
    if (digits > 0) {
        number.negative_exponent = negative_exponent;
        number.exponent_begin = j;
        number.exponent_count = digits;
        number.end = j + digits;
    }
}

// The unsigned value of the scanned number: the nearest double, or infinity or zero when it is
// out of range.
double magnitude_of(std::string_view text, const number_layout& number) {
    double magnitude = 0.0;
    const char* first = text.data() + number.mantissa_begin;
    const char* last = text.data() + number.end;
    const std::from_chars_result result =
        std::from_chars(first, last, magnitude, std::chars_format::general);
    // The scan admits only what from_chars reads whole; it fails only out of range.
    assert(result.ptr == last);
    if (result.ec == std::errc::result_out_of_range) {
        const std::string_view integer_digits =
            text.substr(number.mantissa_begin, number.integer_count);
        const std::string_view fraction_digits =
            number.fraction_count == 0
                ? std::string_view{}
                : text.substr(number.mantissa_begin + number.integer_count + 1,
                              number.fraction_count);
        const std::string_view exponent_digits =
            text.substr(number.exponent_begin, number.exponent_count);
        const bool overflow = decimal_order(integer_digits, fraction_digits, exponent_digits,
                                            number.negative_exponent) > 0;
        magnitude = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return magnitude;
}

}  // namespace

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t skip_blanks(std::string_view text, std::size_t from) {
    std::size_t i = from;
    while (i < text.size() && is_blank(text[i])) {
        ++i;
    }
    return i;
}

std::optional<scanned_number> scan_decimal_number(std::string_view text) {
    number_layout number;
    if (!scan_mantissa(text, number)) {
        return std::nullopt;
    }
    scan_exponent(text, number);
    // The unsigned magnitude is converted and the sign applied afterwards: rounding to nearest
    // is symmetric, so this gives the same double as converting the signed text.
    const double magnitude = magnitude_of(text, number);
    return scanned_number{number.negative ? -magnitude : magnitude, number.end};
}

}  // namespace lumora
