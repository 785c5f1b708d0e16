#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "study/study_run.h"
#include "study/study_summary.h"

namespace lumora {

// One run of a study as one line of JSON, with a line feed: the keys index, method ("cauchy" or
// "random"), start, seed (random search only), max_evaluations (the run's budget, 0 for none;
// a line without it reads as 0), point, value, step_count, evaluation_count and end_reason. Numbers
// are written in the shortest form that reads back as the same double, so the start given to
// --initial (its numbers separated by blanks) is the same point bit for bit. A value that is not
// finite is written as in the JSON summary of a run: null, and a sibling "<name>_nonfinite".
// A run that recorded its targets adds them: "hits", the evaluation at which each target was
// first reached, of the targets reached (f_opt known during the run), or "trail", its
// [level, evaluation] pairs, and "final_evaluation" (f_opt the study's best); then
// "final_best", its best value, and "budget_best", its best value at 1, 10, ..., 10^7
// evaluations as far as it went, both as the minimum is sought (negated for a maximum).
// A line without them (an older lumora-cli's) reads as a run without a record.
std::string run_line(const study_run& run);

// The run a line of run_line's form describes, or the message that says what is wrong with it.
struct read_run_line {
    std::optional<study_run> run;
    std::string problem;
};
read_run_line parse_run_line(std::string_view line);

// The run of a line in run_line's exact form, read without building a JSON document; none for
// any other line, which parse_run_line leaves to the JSON reader. A merge of millions of lines
// is fast only while the lines run_line writes with finite values all read this way.
std::optional<study_run> scan_run_line(std::string_view line);

// The value of the run a line describes, as parse_run_line reads it, or none when the line is
// not a run. A line of run_line's form is read only up to its value: the first reading of a
// merge, which seeks the study's best, skips the rest.
std::optional<double> run_line_value(std::string_view line);

// What the JSON summary of a study reports of its problem beyond the summary.
struct study_json_inputs {
    std::int32_t function_index = 0;
    std::string function_name;
    RealVector first_corner;
    RealVector second_corner;
    // For a merge of part of a study: "N of M runs".
    std::optional<std::string> partial;
};

// The runtime curves as the JSON summary's "curves" object, without a line feed.
std::string runtime_curves_json(const runtime_curves& curves);

// The summary of a study as one JSON object, followed by a line feed.
std::string study_summary_json(const study_summary& summary, const study_json_inputs& inputs);

}  // namespace lumora
