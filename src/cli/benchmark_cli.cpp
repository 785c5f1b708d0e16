/*
 * Computes one study per named problem, or reads such studies back from run files, and turns them
 * into a report, JSON, curves and charts for the whole benchmark. Both entry points,
 * run_benchmark_cli and run_benchmark_merge, check the command line and open the outputs before
 * the costly work, then fill one benchmark_results problem by problem. The aggregate is computed
 * once after the last problem, and write_outputs hands the finished results to writers that only
 * read them, so a run and a merge share their output code. A run sends its run lines to the run
 * file as they come; a merge first splits each file into parts by problem in a temporary folder.
 * Interrupted or incomplete work is carried along as partial and decides which end lines and exit
 * status are given.
 */
#include "cli/benchmark_cli.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <locale>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/benchmark_file.h"
#include "cli/benchmark_options.h"
#include "cli/chart_file.h"
#include "cli/cli_outputs.h"
#include "cli/command_setup.h"
#include "cli/exit_status.h"
#include "cli/memory_ends.h"
#include "cli/output_checks.h"
#include "cli/run_file_writer.h"
#include "cli/run_monitor.h"
#include "cli/signal_guard.h"
#include "cli/study_charts.h"
#include "cli/study_file.h"
#include "cli/study_json.h"
#include "cli/study_merge.h"
#include "cli/study_size.h"
#include "presentation/fixed_budget_chart.h"
#include "presentation/runtime_art_chart.h"
#include "problem/function_formula.h"
#include "problem/method_properties.h"
#include "study/benchmark_curves.h"
#include "study/study_execution.h"
#include "study/study_reference.h"
#include "study/study_report.h"

namespace lumora {

namespace {

using json = nlohmann::json;

// A path of "-" stands for standard output. An option that was not given has no path and counts as
// false, so callers need no check of their own.
bool to_standard_output(const std::optional<std::string>& path) {
    return path && *path == "-";
}

// The classic locale keeps a decimal point and no digit grouping whatever the global locale is.
// The stream's default precision gives six significant digits: 2 successes in 3 runs, passed as
// 66.666..., print as 66.6667.
std::string number_text(double x) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << x;
    return text.str();
}

// One problem's study, set up as a study of --example NAME with the problem's seed.
struct problem_study {
    // The name as listed for --benchmark; it also goes into the derivation of the problem's seed
    // and into the messages.
    std::string name;
    // The settings after commit_command_line has put the example and the options into them.
    Function_Method settings;
    // What the run file's study header records; the plan is later built from its methods, starts
    // and seed, so that header and runs agree.
    study_identity identity;
    // How the summary judges the runs; its target also goes into the plan and the study header.
    study_judging judging;
};

// The flag target_is_known_minimum is true exactly when known_minimum_of gives a value; otherwise
// the target stays empty and the study's best value takes its place. A merge starts from this
// judging too, but lets the targets of a study header override it.
study_judging judging_of(const cli_options& options, const Function_Method& settings) {
    study_judging judging;
    judging.tolerance = options.study.tolerance;
    judging.target = known_minimum_of(settings);
    judging.target_is_known_minimum = judging.target.has_value();
    judging.cluster_radius = options.study.cluster_radius;
    return judging;
}

// Works on a copy of the options in which this problem replaces the benchmark, so that
// commit_command_line sees a plain single study. Nothing is returned when it refuses; the caller
// then only passes on the exit status, as err has been handed to commit_command_line for the
// message.
std::optional<problem_study> set_up_problem(const cli_options& options, const std::string& name,
                                            std::uint64_t seed, std::ostream& err) {
    cli_options one = options;
    one.example = name;
    // The option is signed and the seed is not. The conversion keeps the 64 bits, so a seed above
    // the signed maximum becomes negative here; the identity below takes the unsigned value
    // directly.
    one.seed = static_cast<std::int64_t>(seed);
    one.study.benchmark.reset();
    problem_study study;
    study.name = name;
    if (!commit_command_line(study.settings, one, nullptr, err)) {
        return std::nullopt;
    }
    // Two plans are made and dropped. The first turns the requested methods into the plan's own
    // list, which the identity records; the second, asked for exactly that list, gives the budget.
    // Recording the requested list instead could make the header differ from what is run.
    study_choices choices;
    choices.methods = methods_to_run(study.settings);
    study.identity.settings = study.settings;
    study.identity.methods = make_study_plan(study.settings, choices).methods;
    study.identity.start_count = options.study.starts.value_or(0);
    study.identity.seed = seed;
    study_choices budget;
    budget.methods = study.identity.methods;
    // The budget is set only when --max-evaluations was given, and is read from the committed
    // settings. run_benchmark_cli repeats the same condition for the real plan; the two must stay
    // alike, or the header would state another budget than the runs had.
    if (options.max_evaluations) {
        budget.max_evaluations = evaluation_budget(study.settings.cauchy_dialog.max_evaluations);
    }
    // The recorded budget is the one study_budget gives for the first method, so the method list
    // must not be empty here.
    study.identity.max_evaluations =
        study_budget(make_study_plan(study.settings, budget), study.identity.methods.front());
    study.judging = judging_of(options, study.settings);
    return study;
}

// The form in which a judging's target is written to the study header. Without a known minimum the
// source is study_best and no value is written, as the best value is not known before the runs are
// done.
target_header targets_of(const study_judging& judging) {
    if (!judging.target) {
        return {target_source::study_best, std::nullopt};
    }
    return {target_source::known_minimum, judging.target};
}

// What the outputs show of one problem.
struct problem_result {
    std::string name;
    std::uint64_t seed = 0;
    Function_Method settings;
    std::string function_name;
    study_summary summary;
    std::optional<std::string> partial;  // "N of M runs"
};

// The objective is built only to read its name. Its dimension is the number of coordinates of the
// rectangle's corner, so the settings must be committed before this is called.
std::string function_name_of(const Function_Method& settings) {
    const auto dimension = static_cast<std::int32_t>(settings.second_corner.size());
    return make_objective(settings.function_index, settings.function_text, dimension)->name;
}

// What the outputs show of the whole benchmark.
struct benchmark_results {
    benchmark_identity benchmark;
    // The success tolerance taken from the command line, in a merge as well: the run files do not
    // supply it.
    double tolerance = 0.0;
    std::vector<problem_result> problems;
    runtime_curves aggregate;
    // Set when a problem's study is partial and, in a merge, also when anything else is missing,
    // such as a whole shard.
    bool partial = false;
};

// The curves are copied in the order of the problems. It needs the summaries of all problems that
// will be shown, so both callers run it after their loop.
runtime_curves aggregate_of(const std::vector<problem_result>& problems) {
    std::vector<runtime_curves> curves;
    curves.reserve(problems.size());
    for (const problem_result& problem : problems) {
        curves.push_back(problem.summary.curves);
    }
    return aggregate_curves(curves);
}

// Per method over the problems: the runs, their successes at the tolerance, and the problems
// with at least one.
struct method_totals {
    study_method method = study_method::cauchy;
    std::uint64_t runs = 0;
    std::uint64_t successes = 0;
    std::uint64_t problems_solved = 0;
    // The problems that have a summary for this method, which may be fewer than the benchmark
    // names when it was stopped or merged in part.
    std::uint64_t problems = 0;
};

// Walks the methods in the benchmark's order, so each gets an entry even with no runs at all.
// Example: two problems with 100 runs each of a method and 40 and 0 successes give runs 200,
// successes 40, problems_solved 1 and problems 2.
std::vector<method_totals> totals_of(const benchmark_results& results) {
    std::vector<method_totals> totals;
    for (const study_method method : results.benchmark.methods) {
        method_totals total;
        total.method = method;
        for (const problem_result& problem : results.problems) {
            for (const method_summary& summary : problem.summary.methods) {
                if (summary.method == method) {
                    total.runs += summary.runs;
                    total.successes += summary.successes;
                    total.problems_solved += summary.successes > 0 ? 1 : 0;
                    ++total.problems;
                }
            }
        }
        totals.push_back(total);
    }
    return totals;
}

// An empty whole gives 0 instead of a division by zero, whose NaN would reach the report and the
// JSON. Otherwise 40 of 200 gives 0.2; the report multiplies by 100 itself.
double share(std::uint64_t part, std::uint64_t whole) {
    return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

// The share of (problem, run, target) triples the method's runs reached by their end.
double targets_reached(const method_curves& curves) {
    // The last row of at_budget holds the counts at the end of the budget, so that table must not
    // be empty. Two runs that reach 30 and 40 targets sum to 70, which is divided by 2 *
    // target_count pairs.
    std::uint64_t reached = 0;
    for (const std::uint64_t count : curves.at_budget.back()) {
        reached += count;
    }
    return share(reached, curves.runs * target_count);
}

// The pointer leads into the curves passed in and is valid only as long as they are. A method
// without curves gives null, and the report and the JSON then leave out its targets line or key.
const method_curves* curves_of(const runtime_curves& curves, study_method method) {
    for (const method_curves& candidate : curves.methods) {
        if (candidate.method == method) {
            return &candidate;
        }
    }
    return nullptr;
}

// Serves both the report file and standard output. The callers have already set the classic locale
// on the stream, which the counts written here directly depend on to stay free of digit grouping.
void write_report(std::ostream& stream, const benchmark_results& results) {
    const benchmark_identity& benchmark = results.benchmark;
    stream << "Benchmark of " << benchmark.problems.size()
           << (benchmark.problems.size() == 1 ? " problem" : " problems") << " by "
           << benchmark.methods.size() << (benchmark.methods.size() == 1 ? " method" : " methods")
           << ", " << benchmark.starts << " starts each, seed " << benchmark.seed << "\n";
    if (results.partial) {
        stream << "partial: some problems' runs are missing (see each problem)\n";
    }
    stream << "Aggregate over the problems, every (problem, run, target) triple counting "
              "equally within a method:\n";
    for (const method_totals& total : totals_of(results)) {
        stream << study_method_name(total.method) << ": " << total.runs
               << (total.runs == 1 ? " run on " : " runs on ") << total.problems
               << (total.problems == 1 ? " problem\n" : " problems\n");
        stream << "  Success rate " << number_text(100.0 * share(total.successes, total.runs))
               << "% (" << total.successes << " of " << total.runs << "), on "
               << total.problems_solved << " of " << total.problems << " problems\n";
        if (const method_curves* curves = curves_of(results.aggregate, total.method)) {
            stream << "  Targets reached " << number_text(100.0 * targets_reached(*curves))
                   << "% of " << curves->runs * target_count << " (run, target) pairs\n";
        }
    }
    // The names are gathered first, so that the heading is written only when at least one problem
    // lacks a known minimum. These problems still count in the aggregate above, which is why the
    // reader is told how they were judged.
    std::vector<std::string> without_minimum;
    for (const problem_result& problem : results.problems) {
        if (!problem.summary.reference_is_known_minimum) {
            without_minimum.push_back(problem.name);
        }
    }
    if (!without_minimum.empty()) {
        stream << "Judged against the best value of their study (no known minimum in the "
                  "rectangle):";
        for (const std::string& name : without_minimum) {
            stream << " " << name;
        }
        stream << "\n";
    }
    for (const problem_result& problem : results.problems) {
        stream << "\nProblem " << problem.name << ", seed " << problem.seed << "\n";
        if (problem.partial) {
            stream << "partial: " << *problem.partial << "\n";
        }
        for (const std::string& line : study_report_lines(problem.summary, problem.function_name)) {
            stream << line << "\n";
        }
    }
}

// The json type keeps its object keys sorted, so the order of the assignments below does not show
// in the output; the order of methods and problems does, as these are arrays.
void write_json(std::ostream& stream, const benchmark_results& results) {
    json benchmark;
    benchmark["problems"] = results.benchmark.problems;
    json methods = json::array();
    for (const study_method method : results.benchmark.methods) {
        methods.push_back(study_method_identifier(method));
    }
    benchmark["methods"] = std::move(methods);
    benchmark["starts"] = results.benchmark.starts;
    benchmark["seed"] = results.benchmark.seed;
    benchmark["tolerance"] = results.tolerance;

    json totals = json::array();
    for (const method_totals& total : totals_of(results)) {
        json t;
        t["method"] = study_method_identifier(total.method);
        t["runs"] = total.runs;
        t["successes"] = total.successes;
        t["success_rate"] = share(total.successes, total.runs);
        t["problems"] = total.problems;
        t["problems_solved"] = total.problems_solved;
        // A method without aggregate curves has no targets_reached key at all, which a reader can
        // tell from a share of 0.
        if (const method_curves* curves = curves_of(results.aggregate, total.method)) {
            t["targets_reached"] = targets_reached(*curves);
        }
        totals.push_back(std::move(t));
    }
    json aggregate;
    aggregate["methods"] = std::move(totals);
    // The curves come as finished JSON text and are parsed again, so that they become a nested
    // object with the indentation of the whole document instead of a quoted string. Text that is
    // not valid JSON would throw here.
    aggregate["curves"] = json::parse(runtime_curves_json(results.aggregate));

    json problems = json::array();
    for (const problem_result& problem : results.problems) {
        json p;
        p["name"] = problem.name;
        p["seed"] = problem.seed;
        // The problem's study has the same form as the JSON of a single study, since it comes from
        // the same function; its partial text goes in with the rest.
        p["study"] = json::parse(study_summary_json(
            problem.summary,
            {problem.settings.function_index, problem.function_name, problem.settings.first_corner,
             problem.settings.second_corner, problem.partial}));
        problems.push_back(std::move(p));
    }
    json object;
    object["benchmark"] = std::move(benchmark);
    // The key is present only when it is true, so its absence means a complete benchmark.
    if (results.partial) {
        object["partial"] = true;
    }
    object["aggregate"] = std::move(aggregate);
    object["problems"] = std::move(problems);
    stream << object.dump(2) << "\n";
}

// The entries hold pointers to the curves inside results, not copies. They stay valid because
// results is not changed before the text has been made.
std::string curves_text(const benchmark_results& results) {
    std::vector<named_curves> named;
    for (const problem_result& problem : results.problems) {
        named.push_back({problem.name, &problem.summary.curves});
    }
    return benchmark_curves_csv(named, results.aggregate);
}

// The aggregated runtime ECDF, one line per method, the largest budget marked.
line_chart ecdf_chart(const benchmark_results& results) {
    line_chart chart;
    chart.title = "Runtime ECDF over " + std::to_string(results.problems.size()) +
                  (results.problems.size() == 1 ? " problem" : " problems") + " and 51 targets";
    chart.x_axis = {"Evaluations", axis_scale::log10, std::nullopt, std::nullopt};
    chart.y_axis = {"Share of (problem, run, target) triples reached", axis_scale::linear, 0.0,
                    1.0};
    chart.legend = legend_corner::top_left;
    // The marker stands at the largest budget of the methods: budgets of 1000 and 5000 evaluations
    // put it at 5000.
    std::uint64_t budget = 0;
    for (std::size_t m = 0; m < results.aggregate.methods.size(); ++m) {
        const method_curves& curves = results.aggregate.methods[m];
        line_series series;
        series.label = std::string(study_method_name(curves.method));
        // The colour follows the method's place in the aggregate. aggregate_chart counts the same
        // way, so a method keeps its colour over the charts as long as each chart has one series
        // per method in that order.
        series.colour = chart_palette_colour(m);
        series.shape = series_shape::steps;
        for (const curve_step& step : ecdf_steps(curves)) {
            series.points.push_back({static_cast<double>(step.evaluations), step.fraction});
        }
        chart.series.push_back(std::move(series));
        budget = std::max(budget, curves.max_evaluations);
    }
    // A budget of 0, as when there are no methods, gets no marker: zero has no place on a
    // logarithmic axis.
    if (budget > 0) {
        chart.markers.push_back({static_cast<double>(budget), "budget", make_rgb32(90, 90, 90)});
    }
    return chart;
}

// "over 2 problems" or "over 1 problem".
std::string problems_text(const benchmark_results& results) {
    return "over " + std::to_string(results.problems.size()) +
           (results.problems.size() == 1 ? " problem" : " problems");
}

// A study's chart of the aggregate curves, titled for the benchmark and coloured as its ECDF.
line_chart aggregate_chart(line_chart chart, std::string title) {
    // The chart is taken by value and given back changed, so the callers can pass the study's
    // chart with an empty title and have title and colours set here.
    chart.title = std::move(title);
    for (std::size_t m = 0; m < chart.series.size(); ++m) {
        chart.series[m].colour = chart_palette_colour(m);
    }
    return chart;
}

// The aggregated average runtime per target: over all problems, each against its known minimum.
line_chart art_chart(const benchmark_results& results) {
    return aggregate_chart(
        runtime_art_chart(results.aggregate, ""),
        "Average runtime " + problems_text(results) + ", against their known minima");
}

// The fixed-budget view of every problem's runs together.
line_chart fixed_budget_view(const benchmark_results& results) {
    return aggregate_chart(
        fixed_budget_chart(results.aggregate, ""),
        "Fixed-budget view " + problems_text(results) + ", against their known minima");
}

// The fixed-budget case leaves the switch for the return after it, so that the function returns a
// chart on every path. A new chart kind would end there too until it gets a case of its own.
line_chart chart_of(const benchmark_results& results, study_chart chart) {
    switch (chart) {
        case study_chart::runtime_ecdf:
            return ecdf_chart(results);
        case study_chart::average_runtime:
            return art_chart(results);
        case study_chart::fixed_budget:
            break;
    }
    return fixed_budget_view(results);
}

// The option's name chooses the contents, so the names must match those given in output_files. A
// name that is not handled here is looked up among the charts, and writes nothing if it is not
// found. Run lines have no branch: a merge streams them to --runs while it reads.
void write_contents(std::ostream& stream, const std::string& option, const cli_options& options,
                    const benchmark_results& results) {
    // A global locale with decimal commas or grouped digits would otherwise change the numbers,
    // and a comma inside a number would split a CSV field.
    stream.imbue(std::locale::classic());
    if (option == "--report") {
        write_report(stream, results);
    } else if (option == "--json") {
        write_json(stream, results);
    } else if (option == "--curves") {
        stream << curves_text(results);
    } else {
        const std::vector<study_chart_file> charts = study_chart_files(options.study);
        if (const study_chart_file* chart = study_chart_for(charts, option)) {
            write_chart_contents(stream, chart_of(results, chart->chart), chart->format);
        }
    }
}

// Paths of "-" are left out, since standard output is written by a separate step. A run passes
// with_runs as false when it opens its outputs, because run_file_writer owns the run file there; a
// merge passes true and writes the run file as one of the set.
std::vector<named_output> output_files(const cli_options& options, bool with_runs) {
    std::vector<named_output> outputs{{"--report", options.report_path}};
    if (with_runs && options.study.runs_path && !to_standard_output(options.study.runs_path)) {
        outputs.push_back({"--runs", *options.study.runs_path});
    }
    if (options.json_path && !to_standard_output(options.json_path)) {
        outputs.push_back({"--json", *options.json_path});
    }
    if (options.study.curves_path) {
        outputs.push_back({"--curves", *options.study.curves_path});
    }
    for (const study_chart_file& chart : study_chart_files(options.study)) {
        outputs.push_back({chart.option, chart.path});
    }
    return outputs;
}

// Both entry points pass with_runs as true here, even though a run opens its run file apart from
// the others: the check must see every path to compare outputs with each other and with the
// inputs.
std::optional<std::string> check_before(const cli_options& options, bool with_runs) {
    if (std::optional<std::string> problem = chart_names_problem(options.study)) {
        return problem;
    }
    const std::optional<std::string> standard_output_option =
        to_standard_output(options.study.runs_path) ? std::optional<std::string>("--runs")
        : to_standard_output(options.json_path)     ? std::optional<std::string>("--json")
                                                    : std::nullopt;
    return check_outputs(
        {output_files(options, with_runs), input_files(options), standard_output_option});
}

int write_outputs(const cli_options& options, const benchmark_results& results, output_set& outputs,
                  const std::string& runs_text, std::ostream& out, std::ostream& err) {
    // The first function fills each file of the set, the second what goes to standard output.
    const bool written = outputs.write(
        [&](std::ostream& stream, const std::string& option) {
            write_contents(stream, option, options, results);
        },
        [&](std::ostream& stream) {
            stream.imbue(std::locale::classic());
            // Standard output gets the report unless --json or --runs claims it with "-". The run
            // text comes from a merge; run_benchmark_cli passes an empty one, since its run lines
            // have already gone to the run_file_writer.
            if (to_standard_output(options.json_path)) {
                write_json(stream, results);
            } else if (to_standard_output(options.study.runs_path)) {
                stream << runs_text;
            } else {
                write_report(stream, results);
            }
        },
        out, err);
    return written ? exit_done : exit_output_failed;
}

// The methods of the first problem stand for the whole benchmark: they come from the same options
// for every problem. With no problems the list is empty, which avoids front() on an empty vector.
std::vector<study_method> benchmark_methods(const std::vector<problem_study>& studies) {
    return studies.empty() ? std::vector<study_method>{} : studies.front().identity.methods;
}

}  // namespace

// The order of the steps matters: all problems are set up and their sizes checked before an output
// is opened, and all outputs are opened before the first run. A bad name at the end of the list or
// a directory that cannot be written thus costs no computing time. The benchmark list must be set,
// as it is dereferenced unchecked.
int run_benchmark_cli(const cli_options& options, std::ostream& out, std::ostream& err) {
    if (const std::optional<std::string> problem = check_before(options, true)) {
        err << "lumora-cli: " << *problem << "\n";
        return exit_input_refused;
    }
    const study_cli_options& study = options.study;
    // Without --seed each shard's process would take its own clock reading below, and the shards
    // would belong to different benchmarks that the merge refuses to join.
    if (study.shard_count > 1 && !options.seed) {
        err << "lumora-cli: --shard needs --seed, so that every shard draws the same starts and "
               "seeds.\n";
        return exit_input_refused;
    }
    // The seed's bits as typed, or the clock's reading.
    const auto seed = static_cast<std::uint64_t>(
        options.seed.value_or(static_cast<std::int64_t>(std::time(nullptr))));
    std::vector<problem_study> studies;
    for (const std::string& name : *study.benchmark) {
        // The problem's seed is derived from the benchmark's seed and the problem's name, not from
        // its place in the list, so reordering or shortening the list passes the same values for
        // the problems that remain.
        std::optional<problem_study> one =
            set_up_problem(options, name, benchmark_problem_seed(seed, name), err);
        if (!one) {
            return exit_input_refused;
        }
        // Each problem is measured alone against the machine's memory, not the sum over the
        // problems, because the runs of one problem are released before the next one's study
        // begins.
        study_size size;
        size.starts = study.starts.value_or(0);
        size.shard_number = study.shard_number;
        size.shard_count = study.shard_count;
        size.method_count = one->identity.methods.size();
        size.variables = one->settings.second_corner.size();
        if (std::optional<std::string> problem = study_size_problem(
                size, machine_memory(), "--starts " + std::to_string(size.starts))) {
            err << "lumora-cli: problem " << name << ": " << *problem << "\n";
            return exit_input_refused;
        }
        studies.push_back(std::move(*one));
    }
    // Opened without --runs, which has its own writer below.
    output_set outputs(output_files(options, false));
    if (const int status = outputs.report_problem(err); status != 0) {
        return status;
    }
    // Unlike the other outputs, which are written at the end, this file receives its lines during
    // the runs. It is opened last, when nothing else can refuse the benchmark any more.
    std::optional<run_file_writer> runs_file;
    if (study.runs_path) {
        runs_file.emplace(*study.runs_path);
        if (runs_file->problem()) {
            err << "lumora-cli: --runs \"" << *study.runs_path << "\": " << *runs_file->problem()
                << "\n";
            return exit_output_failed;
        }
    }

    benchmark_results results;
    results.benchmark = {*study.benchmark, benchmark_methods(studies), study.starts.value_or(0),
                         seed};
    results.tolerance = study.tolerance;
    // The benchmark header must be the first line: names_benchmark_files tells a benchmark's file
    // from a study's by it. Each problem then follows with its study header, its run lines and its
    // end line, and the benchmark's end line closes the file.
    if (runs_file) {
        runs_file->write(
            benchmark_file_header(results.benchmark, study.shard_number, study.shard_count));
    }
    bool stopped = false;
    memory_ends ends;
    std::uint64_t runs_done = 0;
    for (const problem_study& one : studies) {
        // The plan is made anew from the recorded identity, now with the shard, which decides
        // which of the starts this process runs.
        study_choices request;
        request.methods = one.identity.methods;
        request.start_count = one.identity.start_count;
        request.seed = one.identity.seed;
        request.shard_number = study.shard_number;
        request.shard_count = study.shard_count;
        if (options.max_evaluations) {
            request.max_evaluations = evaluation_budget(one.settings.cauchy_dialog.max_evaluations);
        }
        study_plan plan = make_study_plan(one.settings, request);
        // The runs are told to record the targets they reach, measured from the same value that
        // the summary and the study header use. It is empty when no minimum is known.
        plan.targets.record = true;
        plan.targets.f_opt = one.judging.target;
        // Counts this shard's runs only: 25 starts in the shard and 3 methods plan 75 runs. The
        // number serves the progress display and the "N of M runs" text.
        const std::uint64_t planned = shard_start_count(plan) * plan.methods.size();
        if (runs_file) {
            runs_file->write(run_file_header(one.identity, plan.shard_number, plan.shard_count,
                                             targets_of(one.judging)));
        }
        // Each problem gets a new monitor, which is told whether standard error is a terminal.
        run_monitor monitor(::isatty(STDERR_FILENO) == 1);
        study_controls controls;
        controls.threads = study.threads;
        controls.memory_limit = options.memory_limit;
        controls.observer = monitor.count_runs(planned);
        controls.worker_steps = monitor.watch_workers();
        if (runs_file) {
            // The writer is captured by reference; it is declared outside the loop and so outlives
            // the study. Writing each run as it is handed over leaves the finished runs in the
            // file when the study is stopped.
            controls.in_order = [&runs_file](const study_run& run) {
                runs_file->write(run_line(run));
            };
        }
        const run_controls run = monitor.controls(options.memory_limit);
        controls.stop = run.stop;
        const std::vector<study_run> runs = run_study(plan, controls);
        // Asks the token again after the study has returned. It says that a stop was requested,
        // and from here on it governs the missing end lines, the partial mark and the exit status.
        stopped = run.stop.stop_requested();
        runs_done += runs.size();
        for (const study_run& one_run : runs) {
            ends.count(one_run);
        }
        // The end line carries the number of runs and is written only for a study that was not
        // stopped, so a reader can tell a finished study from one that was cut off.
        if (runs_file && !stopped) {
            runs_file->write(run_file_end(runs.size()));
        }
        problem_result result;
        result.name = one.name;
        result.seed = one.identity.seed;
        result.settings = one.settings;
        result.function_name = function_name_of(one.settings);
        result.summary =
            summarize_study(runs, one.settings.extremum_kind == 0, one.settings.first_corner,
                            one.settings.second_corner, one.judging);
        if (stopped) {
            result.partial =
                std::to_string(runs.size()) + " of " + std::to_string(planned) + " runs";
            results.partial = true;
        }
        results.problems.push_back(std::move(result));
        // The stopped problem is kept with the runs it has, and the problems after it are left out
        // altogether. Stopped in the second of five, the results hold two problems, and the totals
        // count over those two.
        if (stopped) {
            break;
        }
    }
    if (runs_file) {
        if (!stopped) {
            runs_file->write(benchmark_file_end(studies.size()));
        }
        // finish reports a write error from any earlier line too, so it is asked before the other
        // outputs are written; on failure none of them is.
        if (const std::optional<std::string> reason = runs_file->finish()) {
            err << "lumora-cli: --runs \"" << *study.runs_path << "\": " << *reason << "\n";
            return exit_output_failed;
        }
        if (stopped) {
            // As a study's stopped run file says: the merge will refuse it until it is run again.
            err << "lumora-cli: --runs \"" << *study.runs_path << "\" holds "
                << grouped_count(runs_done) << " runs of the shard, up to problem "
                << results.problems.back().name << " (" << results.problems.size() << " of "
                << studies.size() << "), without the end line of a complete file.\n";
        }
    }
    results.aggregate = aggregate_of(results.problems);
    const int status = write_outputs(options, results, outputs, {}, out, err);
    // stopped can only become true inside the loop, where the problem is added before the break,
    // so back() has an element here.
    if (stopped) {
        err << "Stopped after " << grouped_count(runs_done) << " runs, in problem "
            << results.problems.back().name << ".\n";
    }
    // The signal is asked first and wins over every other status, even a failed output: SIGINT,
    // number 2, gives 130 by the shell's convention. A stop without a signal gives
    // exit_interrupted, but only if the outputs were written, so that a write failure is not
    // hidden.
    if (const int signal = first_signal_received(); signal != 0) {
        return 128 + signal;
    }
    if (status == exit_done && stopped) {
        return exit_interrupted;
    }
    return ends.status(status, err);
}

namespace {

// A folder of the system's temporary files, removed with what it holds.
class temporary_folder {
  public:
    // mkdtemp replaces the X letters in place, hence the writable string, and creates a folder
    // that only this user can enter. If it fails, path_ stays empty, which the caller must check
    // and which tells the destructor that there is nothing to remove.
    temporary_folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumora-benchmark-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    temporary_folder(const temporary_folder&) = delete;
    temporary_folder& operator=(const temporary_folder&) = delete;
    ~temporary_folder() {
        if (!path_.empty()) {
            // With an error_code a failed removal is ignored instead of throwing, which in a
            // destructor would end the program.
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::string in_quotes(const std::string& text) {
    return "\"" + text + "\"";
}

// The first contradiction between what the command line gives beside --summarize and the
// benchmark the files hold.
std::optional<std::string> contradiction_of(const cli_options& options,
                                            const benchmark_identity& held,
                                            const std::string& path) {
    // Options that were not given are not compared. One file's path is enough for the messages,
    // because check_shards has already found that all files hold the same benchmark.
    const study_cli_options& study = options.study;
    const auto names = [](const std::vector<std::string>& list) {
        std::string text;
        for (const std::string& name : list) {
            text += (text.empty() ? "" : ",") + name;
        }
        return text;
    };
    // The order of the problems counts: a,b contradicts a file that holds b,a.
    if (study.benchmark && *study.benchmark != held.problems) {
        return "--benchmark " + names(*study.benchmark) + " but " + in_quotes(path) +
               " holds the benchmark of " + names(held.problems) + ".";
    }
    if (options.method_given) {
        // The order and repetition of methods do not count: the asked list is sorted and freed of
        // duplicates before it is compared. This relies on held.methods being in ascending order
        // without repeats.
        std::vector<study_method> asked = options.methods;
        std::sort(asked.begin(), asked.end());
        asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
        if (asked != held.methods) {
            return "--method asks for other methods than those of the benchmark " +
                   in_quotes(path) + " holds.";
        }
    }
    if (study.starts && *study.starts != held.starts) {
        return "--starts " + std::to_string(*study.starts) + " but " + in_quotes(path) +
               " holds a benchmark of " + std::to_string(held.starts) + " starts.";
    }
    // The typed seed is compared by its bits, as the run used it: --seed -1 matches a file whose
    // seed reads 18446744073709551615.
    if (options.seed && static_cast<std::uint64_t>(*options.seed) != held.seed) {
        return "--seed " + std::to_string(*options.seed) + " but " + in_quotes(path) +
               " holds a benchmark of seed " + std::to_string(held.seed) + ".";
    }
    return std::nullopt;
}

// The benchmark the files hold, checked to be one benchmark and its shards each once: a
// refusal, or the header, with what is missing added to missing.
struct shards_check {
    std::optional<std::string> refusal;
    std::vector<std::string> missing;
};

// Needs at least one file, and a header in each; the caller has returned already if a file was
// refused. All files are compared with the first. Contradictions are refusals and end the check at
// once, while gaps are collected in missing, because --partial may accept those.
shards_check check_shards(const std::vector<std::string>& paths,
                          const std::vector<split_benchmark_file>& files) {
    shards_check check;
    const benchmark_header& first = *files.front().header;
    std::map<std::uint64_t, std::string> shard_files;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const benchmark_header& header = *files[f].header;
        // Both the fingerprint and the benchmark's own fields must agree; either difference alone
        // is enough to refuse.
        if (header.fingerprint != first.fingerprint || !(header.benchmark == first.benchmark)) {
            check.refusal = "--summarize: " + in_quotes(paths[f]) + " and " + in_quotes(paths[0]) +
                            " hold different benchmarks (fingerprints " + header.fingerprint +
                            " and " + first.fingerprint + ").";
            return check;
        }
        if (header.shard_count != first.shard_count) {
            check.refusal = "--summarize: " + in_quotes(paths[f]) + " is shard " +
                            std::to_string(header.shard_number) + " of " +
                            std::to_string(header.shard_count) + ", " + in_quotes(paths[0]) +
                            " of " + std::to_string(first.shard_count) + ".";
            return check;
        }
        // emplace does not replace an entry that is there, so on a repeated shard number place
        // still points to the earlier file and the message can name both. Counting a shard twice
        // would double its runs in every rate.
        const auto [place, added] = shard_files.emplace(header.shard_number, paths[f]);
        if (!added) {
            check.refusal = "--summarize: " + in_quotes(place->second) + " and " +
                            in_quotes(paths[f]) + " both hold shard " +
                            std::to_string(header.shard_number) + ".";
            return check;
        }
        if (!files[f].complete) {
            check.missing.push_back(in_quotes(paths[f]) +
                                    " is incomplete: it has no end line of the benchmark.");
        }
    }
    // Shards are numbered from 1. Files for shards 1 and 3 of 3 give "shard 2 of 3 is missing."
    for (std::uint64_t shard = 1; shard <= first.shard_count; ++shard) {
        if (!shard_files.contains(shard)) {
            check.missing.push_back("shard " + std::to_string(shard) + " of " +
                                    std::to_string(first.shard_count) + " is missing.");
        }
    }
    return check;
}

}  // namespace

namespace {

// The options a benchmark's merge takes from its files and so refuses: the problem's, the
// methods' parameters (each problem's study header has them) and the budget.
std::optional<std::string> merge_option_problem(const cli_options& options) {
    std::optional<std::string> given = benchmark_problem_option(options);
    // The table's order decides which option is named when several are given, after the problem's
    // own options, which come first. --nesterov is a plain flag and so is tested by its value.
    const std::pair<bool, const char*> parameters[] = {
        {options.gradient_tolerance.has_value(), "--gradient-tolerance"},
        {options.min_distance.has_value(), "--min-distance"},
        {options.max_iterations.has_value(), "--max-iterations"},
        {options.mixture.has_value(), "--mixture"},
        {options.max_unsuccessful.has_value(), "--max-unsuccessful"},
        {options.radius.has_value(), "--radius"},
        {options.learning_rate.has_value(), "--learning-rate"},
        {options.momentum.has_value(), "--momentum"},
        {options.nesterov, "--nesterov"},
        {options.x_tolerance.has_value(), "--x-tolerance"},
        {options.f_tolerance.has_value(), "--f-tolerance"},
        {options.max_evaluations.has_value(), "--max-evaluations"},
    };
    for (const auto& [set, name] : parameters) {
        // The first hit stays: with both --radius and --momentum given, the message names
        // --radius.
        if (!given && set) {
            given = name;
        }
    }
    if (!given) {
        return std::nullopt;
    }
    return *given +
           " cannot go with --summarize of a benchmark's run files: each problem's study "
           "header says its problem and its methods' parameters.";
}

}  // namespace

// One benchmark file among the paths is enough. A path from which no first line can be had counts
// as not being one, and is left for the later reading to report.
bool names_benchmark_files(const std::vector<std::string>& paths) {
    return std::any_of(paths.begin(), paths.end(), [](const std::string& path) {
        const std::optional<std::string> line = first_line_of(path);
        return line && is_benchmark_header(*line);
    });
}

// Works in stages: refuse bad options, open the outputs, split the files, check that they fit
// together, then merge problem by problem. Each refusal returns before write_outputs. The list of
// paths must be set and hold at least one, since the first file is used as the reference.
int run_benchmark_merge(const cli_options& options, std::ostream& out, std::ostream& err) {
    if (const std::optional<std::string> given = merge_option_problem(options)) {
        err << "lumora-cli: " << *given << "\n";
        return exit_input_refused;
    }
    if (const std::optional<std::string> problem = check_before(options, true)) {
        err << "lumora-cli: " << *problem << "\n";
        return exit_input_refused;
    }
    // The run file is part of the set here, so it is written together with the other outputs, not
    // apart as in a run.
    output_set outputs(output_files(options, true));
    if (const int status = outputs.report_problem(err); status != 0) {
        return status;
    }
    // Declared before everything that reads the parts, so the folder lasts through the merge and
    // is removed with them on each return below.
    const temporary_folder folder;
    if (folder.path().empty()) {
        err << "lumora-cli: --summarize: no temporary folder could be made for the benchmark's "
               "parts.\n";
        return exit_output_failed;
    }
    const std::vector<std::string>& paths = *options.study.summarize_paths;
    std::vector<split_benchmark_file> files;
    for (std::size_t f = 0; f < paths.size(); ++f) {
        // The index f is passed along with the folder that all files share. The parts come back in
        // the order of the problems: problem_files[k] belongs to problem k.
        files.push_back(split_benchmark(paths[f], folder.path(), f));
        // A signal ends the reading (of a pipe that waits, for one): the merge ends by it.
        if (const int signal = first_signal_received(); signal != 0) {
            err << "lumora-cli: --summarize stopped by a signal; nothing written.\n";
            return 128 + signal;
        }
        if (files.back().refusal) {
            err << "lumora-cli: " << *files.back().refusal << "\n";
            return exit_input_refused;
        }
    }
    shards_check check = check_shards(paths, files);
    if (check.refusal) {
        err << "lumora-cli: " << *check.refusal << "\n";
        return exit_input_refused;
    }
    // A reference into files, so that vector must not grow from here on.
    const benchmark_identity& benchmark = files.front().header->benchmark;
    if (std::optional<std::string> problem = contradiction_of(options, benchmark, paths[0])) {
        err << "lumora-cli: --summarize: " << *problem << "\n";
        return exit_input_refused;
    }

    // Null when --runs was not given, and then the run lines are skipped throughout. For "-" the
    // lines are collected in memory and printed by write_outputs, so a merge refused halfway has
    // put nothing on standard output.
    std::ostream* runs_stream = outputs.stream_of("--runs");
    std::ostringstream runs_for_standard_output;
    if (to_standard_output(options.study.runs_path)) {
        runs_stream = &runs_for_standard_output;
    }
    // The merged file is written as shard 1 of 1, since it holds the runs of all shards; it can be
    // merged or summarized again like the file of an undivided run.
    if (runs_stream != nullptr) {
        runs_stream->imbue(std::locale::classic());
        *runs_stream << benchmark_file_header(benchmark, 1, 1);
    }
    memory_ends ends;
    benchmark_results results;
    results.benchmark = benchmark;
    results.tolerance = options.study.tolerance;
    for (std::size_t k = 0; k < benchmark.problems.size(); ++k) {
        const std::string& name = benchmark.problems[k];
        // parts and part_owners run in parallel: the entry at p names a part and the file it was
        // split from. A file that was cut off early has fewer parts, so a file holding two of five
        // problems adds nothing from the third on.
        std::vector<std::string> parts;
        std::vector<std::string> part_owners;  // the file each part comes from
        for (std::size_t f = 0; f < files.size(); ++f) {
            if (k < files[f].problem_files.size()) {
                parts.push_back(files[f].problem_files[k].string());
                part_owners.push_back(paths[f]);
            }
        }
        // The merge's messages name the parts; the user knows the files they come from.
        const auto named = [&](std::string message) {
            // The search goes on behind the inserted name, so an owner path that itself contains
            // the part's path is not replaced over and over. A part found at position 5 and
            // replaced by a name of 10 characters continues at 15.
            for (std::size_t p = 0; p < parts.size(); ++p) {
                for (std::size_t at = message.find(parts[p]); at != std::string::npos;
                     at = message.find(parts[p], at + part_owners[p].size())) {
                    message.replace(at, parts[p].size(), part_owners[p]);
                }
            }
            return message;
        };
        // The problem is left out of the results but recorded as missing, so without --partial the
        // merge still ends as incomplete.
        if (parts.empty()) {
            check.missing.push_back("problem " + name + ": no file holds any of its runs.");
            continue;
        }
        problem_result result;
        result.name = name;
        // Empty until the study header has been read, as the rectangle, the kind of extremum and
        // the target come from there. ready must therefore have run before the first run is added.
        std::optional<study_summarizer> summarizer;
        const merge_ready ready = [&](const merge_outcome& headers) -> std::optional<std::string> {
            if (!headers.header) {
                return "--summarize: the study of problem " + name + " has no header.";
            }
            const read_header& header = *headers.header;
            result.settings = header.study.settings;
            result.seed = header.study.seed;
            study_judging judging = judging_of(options, result.settings);
            // The targets in the header win over the minimum derived from the settings, so that
            // the runs are judged against the value they were recorded with. A header with
            // study_best brings an empty target, which leaves the study's best value as reference.
            if (header.targets) {
                judging.target = header.targets->f_opt;
                judging.target_is_known_minimum =
                    header.targets->source == target_source::known_minimum;
            }
            summarizer.emplace(result.settings.extremum_kind == 0, result.settings.first_corner,
                               result.settings.second_corner, judging, false);
            if (runs_stream != nullptr) {
                *runs_stream << run_file_header(header.study, 1, 1, header.targets);
            }
            return std::nullopt;
        };
        // The runs are summarized, counted and written one by one as they arrive, so this function
        // keeps no list of them, unlike run_benchmark_cli.
        const merge_outcome merged = merge_run_files(parts, 0, ready, [&](const study_run& run) {
            summarizer->add(run);
            ends.count(run);
            if (runs_stream != nullptr) {
                *runs_stream << run_line(run);
            }
        });
        // Asked before the refusal: when a signal has come, the exit status names it even if the
        // interrupted merge also reports a refusal.
        if (const int signal = first_signal_received(); signal != 0) {
            err << "lumora-cli: --summarize stopped by a signal; nothing written.\n";
            return 128 + signal;
        }
        if (merged.refusal) {
            err << "lumora-cli: problem " << name << ": " << named(*merged.refusal) << "\n";
            return exit_input_refused;
        }
        // These gaps join those that check_shards found, and are reported together after the last
        // problem, so that the user sees all of them at once.
        for (const std::string& missing : merged.missing) {
            check.missing.push_back("problem " + name + ": " + named(missing));
        }
        // A problem with gaps gets its "N of M runs" text and no end line in the merged run file,
        // so that file still shows the study as incomplete when it is read again.
        if (!merged.missing.empty()) {
            result.partial =
                std::to_string(merged.runs) + " of " + std::to_string(merged.planned) + " runs";
            results.partial = true;
        } else if (runs_stream != nullptr) {
            *runs_stream << run_file_end(merged.runs);
        }
        result.function_name = function_name_of(result.settings);
        result.summary = summarizer->finish();
        results.problems.push_back(std::move(result));
    }
    // The same messages serve as notes with --partial and as errors without it. In the second case
    // the return comes before write_outputs, although all problems have been summarized by then.
    if (!check.missing.empty()) {
        const char* prefix = options.study.partial ? "lumora-cli: note: " : "lumora-cli: ";
        for (const std::string& missing : check.missing) {
            err << prefix << missing << "\n";
        }
        if (!options.study.partial) {
            err << "lumora-cli: the merge of the benchmark is incomplete; nothing written. "
                   "--partial summarizes the runs that are there.\n";
            return exit_merge_incomplete;
        }
        // Also covers gaps that no single problem shows, such as a file that lacks only the
        // benchmark's end line. The merged run file then gets no such line either.
        results.partial = true;
    } else if (runs_stream != nullptr) {
        *runs_stream << benchmark_file_end(benchmark.problems.size());
    }
    results.aggregate = aggregate_of(results.problems);
    // The status of the outputs passes through ends, which has counted each merged run, so a merge
    // reports on them as the run itself does.
    return ends.status(
        write_outputs(options, results, outputs, runs_for_standard_output.str(), out, err), err);
}

}  // namespace lumora
