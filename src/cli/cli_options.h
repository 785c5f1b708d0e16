#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "cli/client_point.h"
#include "optimization/method_kind.h"
#include "optimization/run_control.h"
#include "presentation/chart_x.h"
#include "presentation/plot_view.h"
#include "study/study_summary.h"

namespace lumora {

// What the command line asks of a study: one problem from many starts.
struct study_cli_options {
    std::optional<std::uint64_t> starts;           // --starts N
    std::optional<std::uint32_t> grid;             // --grid K
    std::optional<std::string> runs_path;          // "-" for standard output
    std::optional<std::string> curves_path;        // --curves, a CSV file
    std::optional<std::string> ecdf_path;          // --ecdf, a PNG or SVG picture
    std::optional<std::string> art_path;           // --art, a PNG or SVG picture
    std::optional<std::string> fixed_budget_path;  // --fixed-budget, a PNG or SVG picture
    std::uint64_t shard_number = 1;                // --shard K/N
    std::uint64_t shard_count = 1;
    std::optional<std::vector<std::string>> summarize_paths;
    bool partial = false;      // --partial: summarize what the files hold, even when incomplete
    bool shard_given = false;  // whether --shard was given
    unsigned threads = 0;      // 0: one per hardware thread
    double tolerance = study_judging{}.tolerance;
    std::optional<double> target;
    std::optional<double> cluster_radius;
    // --benchmark: the gallery problems of a benchmark, in the order given.
    std::optional<std::vector<std::string>> benchmark;

    // Whether the command line asks for a study, or for the summary of one.
    [[nodiscard]] bool asked() const { return starts || grid || summarize_paths; }
};

// What the command line asks for. The texts are taken as typed; they are read by the same
// settings and property-dialog code as the window's fields, so unset ones keep the defaults
// of a new settings record.
struct cli_options {
    std::optional<std::string> first_corner;
    std::optional<std::string> second_corner;
    std::optional<std::string> initial;
    std::optional<std::string> problem_file;

    std::int32_t function_index = 0;
    std::optional<std::string> formula;  // --formula, as typed
    std::optional<std::string> example;  // --example, a name the gallery knows
    std::int32_t extremum_kind = 0;      // 0 --max, 1 --min
    // --method: the methods in the order given; both stands for cauchy,random and all for every
    // method.
    std::vector<method_kind> methods{method_kind::cauchy};
    // Whether the three choices above were given; those not given keep the settings' values
    // (a new record's, an example's, or those of the --open document).
    bool function_given = false;  // --function or --formula
    bool extremum_given = false;  // --max or --min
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
    // The further methods' parameters. The three Cauchy options above also apply to every
    // further method that has a parameter of that name.
    std::optional<std::string> learning_rate;
    std::optional<std::string> momentum;
    bool nesterov = false;
    std::optional<std::string> x_tolerance;
    std::optional<std::string> f_tolerance;
    // The evaluation budget, the fourth field of both property dialogs.
    std::optional<std::string> max_evaluations;

    std::optional<std::int64_t> seed;
    std::string report_path = "results.txt";
    std::optional<std::string> trace_path;
    std::optional<std::string> values_path;
    std::optional<std::string> steps_path;
    // --chart-x: what the first column of --values counts, the steps or the evaluations so far.
    chart_x values_x = chart_x::steps;

    // Double-clicks on the view after the run, in order.
    std::vector<client_point> restarts;
    std::optional<std::string> image_path;
    // --figure: the picture with its axes, legend, key and title, as PNG or SVG by the name.
    std::optional<std::string> figure_path;
    bool markers = false;      // --markers: rings at the path's start and end in the picture
    bool contours = false;     // --contours: contour lines in the picture
    bool log_colours = false;  // --log-colours: logarithmic colours in the picture
    std::optional<view_rectangle> view;    // --view: the rectangle the plot shows
    std::optional<std::uint64_t> step;     // --step: the step of the run that the picture shows
    std::optional<std::string> json_path;  // "-" for standard output

    std::size_t memory_limit = default_memory_limit;  // bytes the stored path may hold

    study_cli_options study;
};

// Either the options to run, or the exit status when the command line is done without a run:
// 0 after printing the help or the version to out, 1 when out could not be written, 2 after
// telling err what was wrong.
using parsed_command_line = std::variant<cli_options, int>;

parsed_command_line parse_command_line(int argc, const char* const* argv, std::ostream& out,
                                       std::ostream& err);

}  // namespace lumora
