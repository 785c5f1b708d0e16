/*
 * Writes a run's result as text, for a stream, a file or the view. report_lines builds the six
 * lines once for all of these, and the callers differ only in the second corner's indent and in
 * where the lines go. Numbers become text in streams from text_stream before they reach the
 * output, so the target stream's formatting cannot alter them.
 */
#include "presentation/results_report.h"

#include <cassert>
#include <fstream>
#include <locale>
#include <sstream>

namespace lumora {

// Setting the locale here keeps a global locale from adding digit grouping or a decimal comma to
// the numbers.
std::ostringstream text_stream() {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    return stream;
}

namespace {

// The run's result: its last approximation.
RealVector final_point(const optimization_run& result) {
    assert(!result.approximations().empty());
    return result.approximations().back();
}

// The report's six lines, without line ends: "Results:", the function's name, the rectangle's
// two corners (the second indented by second_corner_indent blanks), the last approximation and
// the function value there, computed afresh.
std::array<std::string, 6> report_lines(const optimization_run& result,
                                        std::size_t second_corner_indent) {
    const RealVector p = final_point(result);
    // Evaluates the objective once more at the last point, so each report costs one function call.
    const double v = result.problem.objective->value(p);
    std::ostringstream value_line = text_stream();
    value_line << "Function value: " << v;
    return {"Results:",
            "Function name: " + result.problem.objective->name,
            vector_text("Hyper rectangle: ", result.problem.rectangle[0]),
            vector_text(std::string(second_corner_indent, ' '), result.problem.rectangle[1]),
            vector_text("Extremum at: ", p),
            value_line.str()};
}

}  // namespace

// The blank follows each element, the last one too: (1, 2.5) is written as "(1 2.5 )", and an
// empty vector as "()".
std::ostream& write_vector(std::ostream& stream, const RealVector& v) {
    stream << "(";
    for (const double x : v) {
        stream << x << " ";
    }
    return stream << ")";
}

std::string vector_text(std::string_view prefix, const RealVector& v) {
    std::ostringstream text = text_stream();
    write_vector(text << prefix, v);
    return text.str();
}

void write_results_report(std::ostream& stream, const optimization_run& result) {
    // "Hyper rectangle: " is 17 characters long, so 17 blanks put the second corner under the
    // first in a fixed-width font.
    for (const std::string& line : report_lines(result, 17)) {
        stream << line << "\n";
    }
}

void write_results_file(const optimization_run& result, const std::filesystem::path& path) {
    // Opening for output empties an existing file, so the old report is gone before the new one is
    // written.
    std::ofstream file(path);
    if (!file) {
        return;
    }
    file.imbue(std::locale::classic());
    write_results_report(file, result);
}

std::array<results_block_line, 7> results_block_lines(const optimization_run& result) {
    std::array<std::string, 6> report = report_lines(result, 21);

    constexpr std::int32_t block_x = 500;
    constexpr std::int32_t first_y = 20;
    constexpr std::int32_t line_spacing = 20;
    // A rule of nine underscores, then the report's lines.
    std::array<results_block_line, 7> lines;
    lines[0] = {block_x, first_y, "_________"};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Index 0 is the rule, hence report[i - 1]: the last line, i = 6, takes report[5] and
        // stands at y = 20 + 20 * 6 = 140.
        lines[i] = {block_x, first_y + line_spacing * static_cast<std::int32_t>(i),
                    std::move(report[i - 1])};
    }
    return lines;
}

}  // namespace lumora
