#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "numeric/real_vector.h"
#include "optimization/optimization_run.h"

namespace lumora {

// A fresh text stream with the default formatting, in the classic locale: the form of every
// number the program shows or writes.
std::ostringstream text_stream();

// Appends the text form of v to stream: "(", each element followed by one blank, ")". The
// numbers use the stream's formatting, which the program never changes (general notation
// with six significant digits). Returns stream so that more output can follow.
std::ostream& write_vector(std::ostream& stream, const RealVector& v);

// prefix followed by the text form of v, formatted as write_vector does, in the classic locale.
std::string vector_text(std::string_view prefix, const RealVector& v);

// Writes the six-line results report of the last run of result to stream: the function's
// name, the rectangle, the last approximation and the function value there, computed afresh.
// The numbers are formatted in the classic locale with six significant digits, whatever the
// stream's own settings. result must have been run (its approximations are not empty).
void write_results_report(std::ostream& stream, const optimization_run& result);

// Rewrites the report file (by default "results.txt" in the working directory) as a text
// file. When the file cannot be opened or written, nothing is reported.
void write_results_file(const optimization_run& result,
                        const std::filesystem::path& path = "results.txt");

// One text of the view's results block and where its top-left corner stands.
struct results_block_line {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::string text;
};

// The view's block of seven lines at x = 500, y = 20, 40, ..., 140: a rule of nine underscores,
// then the report's lines, the second corner indented by 21 blanks. The function value is
// computed afresh.
std::array<results_block_line, 7> results_block_lines(const optimization_run& result);

}  // namespace lumora
