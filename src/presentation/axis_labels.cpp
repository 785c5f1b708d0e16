#include "presentation/axis_labels.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "support/checked_conversion.h"

namespace lumora {

namespace {

// Plain labels up to this length are kept even where powers of ten would be shorter.
constexpr std::size_t short_label = 6;
// Plain decimals are not tried beyond this many digits on either side of the point.
constexpr int plain_digits = 30;

// text without the zeros that end its fraction, and without a point left at its end.
std::string without_trailing_zeros(std::string text) {
    if (text.find('.') == std::string::npos) {
        return text;
    }
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// x with decimals digits after the point, trailing zeros dropped; "-0" reads "0".
std::optional<std::string> plain_text(double x, int decimals) {
    std::array<char, 128> buffer{};
    const std::to_chars_result result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                      x, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        return std::nullopt;
    }
    std::string text = without_trailing_zeros({buffer.data(), result.ptr});
    return text == "-0" ? "0" : text;
}

// x as a mantissa and a power of ten, "1.5e6", "-2.5e-7", with digits to the place of
// spacing_exponent; no exponent when it is 0, and "0" for 0.
std::string scientific_text(double x, int spacing_exponent) {
    if (x == 0.0) {
        return "0";
    }
    const int digits = std::clamp(decimal_exponent(std::abs(x)) - spacing_exponent, 0, 16);
    std::array<char, 64> buffer{};
    const std::to_chars_result result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                      x, std::chars_format::scientific, digits);
    const std::string text(buffer.data(), result.ptr);
    const std::size_t e = text.find('e');
    std::string mantissa = without_trailing_zeros(text.substr(0, e));
    const int exponent = std::atoi(text.c_str() + e + 1);
    return exponent == 0 ? mantissa : mantissa + "e" + std::to_string(exponent);
}

std::size_t longest(const std::vector<std::string>& labels) {
    std::size_t length = 0;
    for (const std::string& label : labels) {
        length = std::max(length, label.size());
    }
    return length;
}

// The plain labels when they are short, or no longer than the others; else the others.
std::vector<std::string> shorter_style(std::vector<std::string> plain,
                                       std::vector<std::string> powers) {
    if (plain.size() == powers.size() &&
        (longest(plain) <= short_label || longest(plain) <= longest(powers))) {
        return plain;
    }
    return powers;
}

}  // namespace

int decimal_exponent(double x) {
    return truncate_to_int32(std::floor(std::log10(x)));
}

std::vector<std::string> value_labels(std::span<const double> ticks, double spacing) {
    const int spacing_exponent = decimal_exponent(spacing);
    const int decimals = std::max(0, -spacing_exponent);
    std::vector<std::string> plain;
    std::vector<std::string> powers;
    for (const double at : ticks) {
        powers.push_back(scientific_text(at, spacing_exponent));
    }
    if (decimals <= plain_digits) {
        for (const double at : ticks) {
            std::optional<std::string> text;
            if (at == 0.0 || decimal_exponent(std::abs(at)) <= plain_digits) {
                text = plain_text(at, decimals);
            }
            if (!text) {
                break;
            }
            plain.push_back(std::move(*text));
        }
    }
    return shorter_style(std::move(plain), std::move(powers));
}

std::vector<std::string> power_of_ten_labels(std::span<const std::int32_t> exponents) {
    std::vector<std::string> plain;
    std::vector<std::string> powers;
    for (const std::int32_t k : exponents) {
        powers.push_back(k == 0 ? "1" : "1e" + std::to_string(k));
    }
    for (const std::int32_t k : exponents) {
        if (k < -plain_digits || k > plain_digits) {
            break;
        }
        // 10^k: a 1 and k zeros, or k - 1 zeros after the point and then the 1.
        std::string text = k >= 0 ? "1" : "0.";
        text.append(static_cast<std::size_t>(k >= 0 ? k : -k - 1), '0');
        if (k < 0) {
            text += '1';
        }
        plain.push_back(std::move(text));
    }
    return shorter_style(std::move(plain), std::move(powers));
}

std::string step_label(std::uint64_t step, std::uint64_t largest) {
    constexpr std::uint64_t thousand = 1000;
    if (largest < 10 * thousand || step < thousand) {
        return std::to_string(step);
    }
    constexpr std::array<char, 6> suffixes = {'k', 'M', 'G', 'T', 'P', 'E'};
    std::uint64_t unit = thousand;
    std::size_t index = 0;
    std::size_t unit_digits = 3;
    while (index + 1 < suffixes.size() && step / unit >= thousand) {
        unit *= thousand;
        unit_digits += 3;
        ++index;
    }
    std::string text = std::to_string(step / unit);
    if (const std::uint64_t rest = step % unit; rest != 0) {
        std::string fraction = std::to_string(rest);
        fraction.insert(0, unit_digits - fraction.size(), '0');
        text += without_trailing_zeros("." + fraction);
    }
    return text + suffixes[index];
}

}  // namespace lumora
