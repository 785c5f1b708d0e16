/*
 * Converts between UTF-8 bytes and code points, putting the replacement character in place of
 * malformed input instead of reporting an error. Decoding takes a length from the lead byte,
 * gathers the payload bits and then checks the value's range; encoding picks the length from the
 * value.
 */
#include "presentation/utf8_text.h"

#include <cstddef>
#include <cstdint>

namespace lumora {

namespace {

bool is_surrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The length of the sequence that lead begins, 0 for a byte that begins none.
std::size_t sequence_length(std::uint8_t lead) {
    if (lead < 0x80) {
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could begin only overlong forms of values below
    // 0x80. Bytes from 0xF5 up would begin values beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// The smallest code point each length may encode, so that overlong forms are refused.
char32_t smallest_of_length(std::size_t length) {
    switch (length) {
        case 2:
            return 0x80;
        case 3:
            return 0x800;
        // Only length 4 arrives here: decode_utf8 handles length 1 earlier and doesn't ask for
        // length 0.
        default:
            return 0x10000;
    }
}

}  // namespace

std::u32string decode_utf8(std::string_view text) {
    std::u32string code_points;
    code_points.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[at]);
        const std::size_t length = sequence_length(lead);
        if (length == 1) {
            code_points.push_back(lead);
            ++at;
            continue;
        }
        // The length is checked against the end of the text before the loop reads any continuation
        // byte.
        bool formed = length > 0 && at + length <= text.size();
        // The shifted mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
        // 4. The bytes E2 82 AC give 0x2, then 0x82, then 0x20AC.
        char32_t c = length == 0 ? 0 : lead & (0x7FU >> length);
        for (std::size_t i = 1; formed && i < length; ++i) {
            const auto next = static_cast<std::uint8_t>(text[at + i]);
            formed = (next & 0xC0U) == 0x80U;
            c = (c << 6U) | (next & 0x3FU);
        }
        formed = formed && c >= smallest_of_length(length) && c <= 0x10FFFF && !is_surrogate(c);
        code_points.push_back(formed ? c : replacement_character);
        // A refused sequence moves on by one byte only, so that a valid character after it isn't
        // swallowed: E2 82 41 reads as two replacement characters and then "A".
        at += formed ? length : 1;
    }
    return code_points;
}

std::string encode_utf8(std::u32string_view code_points) {
    std::string text;
    text.reserve(code_points.size());
    for (char32_t c : code_points) {
        // Replaced before the length is chosen, so the substitute is encoded by the three-byte
        // branch below.
        if (c > 0x10FFFF || is_surrogate(c)) {
            c = replacement_character;
        }
        if (c < 0x80) {
            text.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            text.push_back(static_cast<char>(0xC0U | (c >> 6U)));
            text.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
        } else if (c < 0x10000) {
            text.push_back(static_cast<char>(0xE0U | (c >> 12U)));
            text.push_back(static_cast<char>(0x80U | ((c >> 6U) & 0x3FU)));
            text.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
        } else {
            text.push_back(static_cast<char>(0xF0U | (c >> 18U)));
            text.push_back(static_cast<char>(0x80U | ((c >> 12U) & 0x3FU)));
            text.push_back(static_cast<char>(0x80U | ((c >> 6U) & 0x3FU)));
            text.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
        }
    }
    return text;
}

}  // namespace lumora
