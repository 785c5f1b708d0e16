#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace lumora {

// The blanks that separate numbers: space, tab, line feed, vertical tab, form feed and carriage
// return (the white space of the classic "C" locale).
bool is_blank(char c);

// The first position of text at or after from that is not a blank (text.size() if none).
std::size_t skip_blanks(std::string_view text, std::size_t from);

// A number read from the start of a text and how many characters it took.
struct scanned_number {
    double value = 0.0;
    std::size_t length = 0;
};

// Reads the longest decimal real at the very start of text, in the classic "C" locale whatever
// the process locale: an optional sign, digits with an optional "." and fraction (at least one
// digit in all), then an optional exponent "e" or "E" with an optional sign, taken only when a
// digit follows it ("1e" reads as 1 and leaves "e"). Nothing else is a number: no blanks are
// skipped, and "inf", "nan" and hexadecimal forms are not read ("0x1p3" reads as 0 and leaves
// "x1p3"). The value is the correctly rounded double; a value too large for a double becomes
// an infinity of its sign and one too small becomes a zero of its sign, as strtod gives them.
// Nothing when text does not begin with a number.
std::optional<scanned_number> scan_decimal_number(std::string_view text);

}  // namespace lumora
