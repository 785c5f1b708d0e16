#pragma once

#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "study/study_summary.h"

namespace lumora {

// "Cauchy optimization", "Random optimization", "Gradient method", "Steepest method, exact line
// search", "Newton's method", "BFGS" or "Nelder-Mead".
std::string_view study_method_name(study_method method);

// A new text stream with the report's formatting: the classic locale, six significant digits.
std::ostringstream study_text_stream();

// "(", each coordinate followed by one blank, ")".
void put_study_point(std::ostream& stream, const RealVector& point);

// The most optima the text lists per method; the rest are counted in one line.
inline constexpr std::size_t listed_optima = 10;

// The summary of a study as lines of text, numbers as the results report writes them (six
// significant digits, points as "(x y )"):
//   Study of <function name>, Max|Min, <runs> runs
//   Success: within <tolerance> of the best value <v> | of the target <v> |
//            of the known minimum <v>
//   then per method:
//   <method name>: <runs> runs
//     Success rate <p>% (<successes> of <runs>)
//     Best value <v> at <point>
//     Evaluations: median <m>, mean <m>
//     Evaluation budget: <b> per run, reached by <k> runs | Evaluation budget: none
//     Optima found: <count>
//       <point> value <v>, <count> runs         (at most listed_optima of them)
//       and <k> more
std::vector<std::string> study_report_lines(const study_summary& summary,
                                            std::string_view function_name);

}  // namespace lumora
