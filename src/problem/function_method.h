#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/real_vector.h"
#include "optimization/method_kind.h"
#include "problem/message_sink.h"
#include "problem/method_properties.h"

namespace lumora {

// A point field holds at most this many characters; longer texts are cut when read. The
// function box's text is not cut: a formula is refused above formula_length_limit instead.
inline constexpr std::size_t field_text_limit = 249;

// Shown when a problem file cannot be opened or has fewer than three lines.
inline constexpr std::string_view insufficient_file_message = "Insufficient file information!";

// The entries of the function box, in list order; function_index selects one of them.
inline constexpr std::array<std::string_view, 3> function_entries = {
    "sum(x*x)", "x_1*exp(-|x|^2)", "x_1*exp(-|x|^2)+sin(10*|x|^2)"};

// The three texts of the point fields: first corner, second corner, initial point.
struct point_texts {
    std::string first_corner;
    std::string second_corner;
    std::string initial;

    bool operator==(const point_texts&) const = default;
};

// Everything the user chooses before a run, kept from one run to the next. The setup dialog
// reads and writes it; the rules that turn the typed texts into points live here.
class Function_Method {
  public:
    // Commits the dialog's OK: the three point-field texts, each cut to field_text_limit
    // characters, and the function box's whole text. Changed point texts are parsed again and set
    // map_outdated, as does a changed function text. Reads the pending problem-file lines
    // instead of the fields while file_path is not empty.
    void commit_settings(std::string_view first_corner_field, std::string_view second_corner_field,
                         std::string_view initial_field, std::string_view function_box_text);

    // Replaces the three points by the lock-step parse of the three committed texts (see
    // point_text_parsing.h): they always come out with the same length, at least 1.
    void parse_point_texts();

    // The "Square" preset: the texts for the three fields; empties file_path.
    point_texts square_preset();

    // "Choose a file": sets file_path to path and reads its first three lines into the
    // buffers. Returns the texts for the three fields, or nothing after showing
    // "Insufficient file information!" and the reason through messages (file_path is then
    // emptied). Each line
    // is cut like a field's text; how lines are found is told in problem_file.h.
    std::optional<point_texts> load_problem_file(const std::filesystem::path& path,
                                                 message_sink& messages);

    // Any change of a point field's text, typed or set by the dialog, drops a pending file.
    void on_point_text_changed() { file_path.clear(); }

    std::string first_corner_text = "-2 -2";
    std::string second_corner_text = "2 2";
    std::string initial_text = "-1 -1";
    std::string function_text = "sum(x*x)";
    std::string file_path;

    std::int32_t map_outdated = 1;
    // Counts the commits that set map_outdated: a view notes the revision its colour map was
    // made for, and makes it again when the revision has moved on.
    std::uint64_t map_revision = 0;
    std::int32_t extremum_kind = 0;   // 0 "Max", 1 "Min", -1 none checked
    std::int32_t method_index = 0;    // 0 "Cauchy optimization", 1 "Random optimization"
    std::int32_t function_index = 0;  // index into function_entries, -1 none selected

    RealVector first_corner{-2, -2};
    RealVector second_corner{2, 2};
    RealVector initial_point{-1, -1};

    std::string first_corner_buffer;
    std::string second_corner_buffer;
    std::string initial_buffer;
    std::string function_buffer;

    Cauchy_properties cauchy_dialog;
    random_properties random_dialog;

    // The methods run from the one start, in this order, when a comparison is asked for (or a
    // method the setup dialog does not offer); empty for the one method of method_index.
    std::vector<method_kind> methods;
    further_method_parameters further_methods;
};

// The methods the settings run, in order: their list, or else the method of method_index (0
// Cauchy, anything else the random search).
std::vector<method_kind> methods_to_run(const Function_Method& settings);

// The first field_text_limit bytes of text, one to three fewer when the cut would split a
// UTF-8 character.
std::string cut_to_field(std::string_view text);

}  // namespace lumora
