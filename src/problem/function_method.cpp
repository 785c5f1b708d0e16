#include "problem/function_method.h"

#include <utility>

#include "problem/point_text_parsing.h"
#include "problem/problem_file.h"

namespace lumora {

namespace {

bool is_utf8_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

bool is_utf8_lead(char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) == 0xC0U;
}

}  // namespace

std::string cut_to_field(std::string_view text) {
    if (text.size() <= field_text_limit) {
        return std::string(text);
    }
    // A cut inside a UTF-8 character (the first byte left out continues a character that
    // began at most three bytes earlier) moves back to that character's first byte, so the
    // field never ends in half a character. Bytes that are not UTF-8 are cut where they are.
    std::size_t cut = field_text_limit;
    std::size_t start = cut;
    while (start > 0 && cut - start < 3 && is_utf8_continuation(text[start])) {
        --start;
    }
    if (start < cut && is_utf8_lead(text[start])) {
        cut = start;
    }
    return std::string(text.substr(0, cut));
}

void Function_Method::commit_settings(std::string_view first_corner_field,
                                      std::string_view second_corner_field,
                                      std::string_view initial_field,
                                      std::string_view function_box_text) {
    // While a problem file is pending, its lines are already in the buffers.
    if (file_path.empty()) {
        first_corner_buffer = cut_to_field(first_corner_field);
        second_corner_buffer = cut_to_field(second_corner_field);
        initial_buffer = cut_to_field(initial_field);
    }

    // Byte-wise and case-sensitive: a difference in blanks alone is a change.
    const bool points_changed = first_corner_buffer != first_corner_text ||
                                second_corner_buffer != second_corner_text ||
                                initial_buffer != initial_text;
    if (points_changed) {
        first_corner_text = first_corner_buffer;
        second_corner_text = second_corner_buffer;
        initial_text = initial_buffer;
        first_corner.clear();
        second_corner.clear();
        initial_point.clear();
        map_outdated = 1;
        ++map_revision;
        parse_point_texts();
    }

    // The function box's text is taken whole: an entry is short, and a formula cut short
    // would be another function (or refused at a place the user did not write).
    function_buffer = function_box_text;
    if (function_buffer != function_text) {
        map_outdated = 1;
        ++map_revision;
        function_text = function_buffer;
    }

    file_path.clear();
}

void Function_Method::parse_point_texts() {
    parsed_points points =
        lumora::parse_point_texts(first_corner_text, second_corner_text, initial_text);
    first_corner = std::move(points.first_corner);
    second_corner = std::move(points.second_corner);
    initial_point = std::move(points.initial_point);
}

point_texts Function_Method::square_preset() {
    file_path.clear();
    return {"-2 -2", "2 2", "1 1"};
}

std::optional<point_texts> Function_Method::load_problem_file(const std::filesystem::path& path,
                                                              message_sink& messages) {
    file_path = path.string();
    const problem_file_lines read = read_problem_file_lines(path, field_text_limit + 1);
    const std::optional<std::array<std::string, 3>>& lines = read.lines;
    if (!lines) {
        file_path.clear();
        messages.show_message(insufficient_file_message);
        messages.show_reason(read.failure);
        return std::nullopt;
    }
    first_corner_buffer = cut_to_field((*lines)[0]);
    second_corner_buffer = cut_to_field((*lines)[1]);
    initial_buffer = cut_to_field((*lines)[2]);
    return point_texts{first_corner_buffer, second_corner_buffer, initial_buffer};
}

std::vector<method_kind> methods_to_run(const Function_Method& settings) {
    if (!settings.methods.empty()) {
        return settings.methods;
    }
    return {settings.method_index == 0 ? method_kind::cauchy : method_kind::random};
}

}  // namespace lumora
