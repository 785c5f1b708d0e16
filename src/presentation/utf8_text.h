#pragma once

#include <string>
#include <string_view>

namespace lumora {

// The replacement character, read in place of bytes that are not UTF-8.
inline constexpr char32_t replacement_character = U'\uFFFD';

// The code points of a UTF-8 text. Each byte that does not begin a well-formed sequence (a
// stray continuation byte, a sequence cut short, an overlong form, a surrogate, a code point
// beyond U+10FFFF) reads as one replacement character, and reading goes on at the next byte.
std::u32string decode_utf8(std::string_view text);

// The UTF-8 bytes of code points; a surrogate or a code point beyond U+10FFFF is written as the
// replacement character.
std::string encode_utf8(std::u32string_view code_points);

}  // namespace lumora
