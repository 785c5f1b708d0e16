#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "cli/client_point.h"
#include "optimization/run_control.h"

namespace lumora {

// What the command line asks for. The texts are taken as typed; they are read by the same
// settings and property-dialog code as the window's fields, so unset ones keep the defaults
// of a new settings record.
struct cli_options {
    std::optional<std::string> first_corner;
    std::optional<std::string> second_corner;
    std::optional<std::string> initial;
    std::optional<std::string> problem_file;

    std::int32_t function_index = 0;
    std::int32_t extremum_kind = 0;  // 0 --max, 1 --min
    std::int32_t method_index = 0;   // 0 cauchy, 1 random
    // Whether the three choices above were given; those not given keep the settings' values
    // (a new record's, or those of the --open document).
    bool function_given = false;
    bool extremum_given = false;
    bool method_given = false;

    std::optional<std::string> open_path;  // a problem document to start from
    std::optional<std::string> save_path;  // where the problem goes as a document

    // The fields of the Cauchy property dialog, in tab order; unset ones keep their values.
    std::optional<std::string> gradient_tolerance;
    std::optional<std::string> min_distance;
    std::optional<std::string> max_iterations;
    // The fields of the random-search property dialog, in tab order.
    std::optional<std::string> mixture;
    std::optional<std::string> max_unsuccessful;
    std::optional<std::string> radius;

    std::optional<std::int64_t> seed;
    std::string report_path = "results.txt";
    std::optional<std::string> trace_path;
    std::optional<std::string> values_path;

    // Double-clicks on the view after the run, in order.
    std::vector<client_point> restarts;
    std::optional<std::string> image_path;
    std::optional<std::string> json_path;  // "-" for standard output

    std::size_t memory_limit = default_memory_limit;  // bytes the stored path may hold
};

// Either the options to run, or the exit status when the command line is done without a run:
// 0 after printing the help or the version to out, 1 when out could not be written, 2 after
// telling err what was wrong.
using parsed_command_line = std::variant<cli_options, int>;

parsed_command_line parse_command_line(int argc, const char* const* argv, std::ostream& out,
                                       std::ostream& err);

}  // namespace lumora
