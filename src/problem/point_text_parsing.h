#pragma once

#include <string_view>

#include "numeric/real_vector.h"

namespace lumora {

// The three points of a problem as read from their texts.
struct parsed_points {
    RealVector first_corner;
    RealVector second_corner;
    RealVector initial_point;
};

// Reads the three point texts in lock-step: each pass reads one number from the first corner
// text, then one from the second corner text, then one from the initial text, and passes go
// on while none of the three texts is used up. So the dimension is the count of numbers in
// the shortest text, and numbers beyond it in the longer texts are ignored.
//
// How a text is read:
// - Blanks (space, tab, line breaks) before each number are skipped; a number is a decimal
//   real in the classic "C" locale (see scan_decimal_number), so "." is always the decimal
//   point, and a number too large for a double reads as an infinity of its sign.
// - A text is used up by the read that takes its last number. A text is read up to the first
//   thing that is not a number: whatever follows the last number, blanks or anything else,
//   changes nothing ("1 2 " and "1 2 x 3" read like "1 2").
// - A text without any number (empty, blanks only, or beginning with something that is not a
//   number) reads as the single number 0 and is used up at once, so the problem then has one
//   variable.
// The three points therefore always come out with the same length, at least 1.
parsed_points parse_point_texts(std::string_view first_corner_text,
                                std::string_view second_corner_text, std::string_view initial_text);

}  // namespace lumora
