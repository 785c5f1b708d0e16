#include "problem/point_text_parsing.h"

#include <optional>

#include "problem/decimal_number.h"

namespace lumora {

namespace {

// Reads the numbers of one text, one at a time, and knows when the text is used up.
class number_reader {
  public:
    explicit number_reader(std::string_view text) : text_(text) {}

    // True once a read has taken the text's last number. A new reader is never used up, even
    // over an empty text: its first read happens and gives 0.
    [[nodiscard]] bool used_up() const { return used_up_; }

    // The next number; 0 when the text holds none.
    double read() {
        const std::optional<scanned_number> number = next_number();
        if (!number) {
            used_up_ = true;
            return 0.0;
        }
        position_ = skip_blanks(text_, position_) + number->length;
        used_up_ = !next_number().has_value();
        return number->value;
    }

  private:
    [[nodiscard]] std::optional<scanned_number> next_number() const {
        return scan_decimal_number(text_.substr(skip_blanks(text_, position_)));
    }

    std::string_view text_;
    std::size_t position_ = 0;
    bool used_up_ = false;
};

}  // namespace

parsed_points parse_point_texts(std::string_view first_corner_text,
                                std::string_view second_corner_text,
                                std::string_view initial_text) {
    number_reader first(first_corner_text);
    number_reader second(second_corner_text);
    number_reader initial(initial_text);
    parsed_points points;
    while (!first.used_up() && !second.used_up() && !initial.used_up()) {
        points.first_corner.push_back(first.read());
        points.second_corner.push_back(second.read());
        points.initial_point.push_back(initial.read());
    }
    return points;
}

}  // namespace lumora
