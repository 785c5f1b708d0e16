/*
 * Declares the options of lumora-cli to CLI11, parses the command line and checks the result. The
 * options write into three records, cli_options, raw_values and study_option_texts, through
 * references that the CLI11 app keeps, so the records have to live as long as the app.
 * parse_command_line looks for left-out values, lets CLI11 parse, answers --help, --version and
 * --list-examples at once, and otherwise has finish and then finish_study_options turn texts into
 * checked values. It returns either the options or an exit status.
 */
#include "cli/cli_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <sstream>
#include <string_view>
#include <system_error>

#include "cli/chart_file.h"
#include "cli/study_options.h"
#include "cli/whole_number.h"
#include "optimization/method_catalog.h"
#include "problem/examples.h"
#include "problem/function_method.h"
#include "problem/parameter_field.h"
#include "problem/property_exchange.h"
#include "study/study_execution.h"

namespace lumora {

namespace {

// The width of the option column of --help, and of a whole line.
constexpr std::size_t option_column = 30;
constexpr std::size_t line_width = 100;

// text broken into lines of at most line_width - option_column characters, at blanks.
std::string wrapped(std::string_view text) {
    // The rest of the line beside the option column, 100 - 30 = 70 characters.
    constexpr std::size_t width = line_width - option_column;
    std::istringstream words{std::string(text)};
    std::string result;
    std::size_t line_length = 0;
    for (std::string word; words >> word;) {
        // The 1 is the blank before the word: after 65 characters a word of 4 still fits (65 + 1 +
        // 4 = 70), while one of 5 starts a new line. A word longer than the width is not split; it
        // gets a line of its own and overruns it.
        if (line_length > 0 && line_length + 1 + word.size() > width) {
            result += '\n';
            line_length = 0;
        } else if (line_length > 0) {
            result += ' ';
            ++line_length;
        }
        result += word;
        line_length += word.size();
    }
    return result;
}

std::string in_quotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// CLI11 puts two blank lines between option groups; one is enough.
std::string without_double_blank_lines(std::string text) {
    // The search resumes at the same place after an erasure, so longer runs shrink as well: four
    // newlines become three, are found again, and become two, which is one blank line.
    for (std::size_t at = text.find("\n\n\n"); at != std::string::npos;
         at = text.find("\n\n\n", at)) {
        text.erase(at, 1);
    }
    return text;
}

// What CLI11 collects before it is checked and turned into cli_options.
struct raw_values {
    bool version = false;
    bool list_examples = false;
    // An empty optional means that the option was not given, so finish leaves the default of
    // cli_options in place.
    std::optional<std::string> function;
    std::optional<std::string> method;
    std::optional<std::string> seed;
    std::optional<std::string> memory_limit;
    // One text for each --restart, in the order of the command line, which is the order the clicks
    // are applied in.
    std::vector<std::string> restarts;
    std::optional<std::string> view;
    std::optional<std::string> chart_x;
    std::optional<std::string> step;
};

// An option whose text is kept as typed, to be read later by the settings' own rules.
CLI::Option* add_text_option(CLI::App& app, const std::string& name, const std::string& value_name,
                             std::optional<std::string>& target, std::string_view description) {
    // The callback holds target by reference and runs during parsing, so target must still exist
    // then. It is called when the option is given, which leaves target empty otherwise.
    return app
        .add_option_function<std::string>(
            name, [&target](const std::string& text) { target = text; }, wrapped(description))
        ->option_text(value_name);
}

// An option kept as typed in a string or a list of strings.
template <typename Target>
CLI::Option* add_raw_option(CLI::App& app, const std::string& name, const std::string& value_name,
                            Target& target, std::string_view description) {
    return app.add_option(name, target, wrapped(description))->option_text(value_name);
}

void add_problem_options(CLI::App& app, cli_options& options, raw_values& raw) {
    // The group applies to the options added after this call, until another call sets a new one.
    // An option moved to another of these functions therefore moves to another heading of --help.
    app.option_defaults()->group("Problem");
    // A fresh settings record supplies the defaults quoted in the help, so the texts follow a
    // change of the record.
    const Function_Method defaults;
    add_text_option(app, "--open", "PATH", options.open_path,
                    "start from the problem of a problem document (.lumora): the other options "
                    "given override its values; its seed seeds the random source unless --seed "
                    "is given");
    add_text_option(
        app, "--first-corner", "TEXT", options.first_corner,
        "text of the first-corner field (default " + in_quotes(defaults.first_corner_text) + ")");
    add_text_option(
        app, "--second-corner", "TEXT", options.second_corner,
        "text of the second-corner field (default " + in_quotes(defaults.second_corner_text) + ")");
    add_text_option(
        app, "--initial", "TEXT", options.initial,
        "text of the initial-point field (default " + in_quotes(defaults.initial_text) + ")");
    add_text_option(app, "--problem-file", "PATH", options.problem_file,
                    "load the three texts from the first three lines of a file, as \"Choose a "
                    "file\" does; wins over the three options above; - reads standard input");

    // Builds the numbered list of the built-in functions. Each entry ends in ", " because the text
    // for -1 follows it. The range that finish accepts, -1 to 2, is written out there and does not
    // follow the length of this table.
    std::string functions;
    for (std::size_t i = 0; i < function_entries.size(); ++i) {
        functions += std::to_string(i) + " " + in_quotes(function_entries[i]) + ", ";
    }
    CLI::Option* function = add_text_option(
        app, "--function", "N", raw.function,
        functions + "-1 none selected (default " + std::to_string(defaults.function_index) + ")");
    CLI::Option* formula =
        add_text_option(app, "--formula", "TEXT", options.formula,
                        "the function as a formula of x_1 ... x_n (x, y, z for up to three "
                        "variables), as typed into the function box; excludes --function");
    // CLI11 raises a parse error when both options are given, so finish can treat a number and a
    // formula as alternatives.
    formula->excludes(function)->option_text("TEXT");
    add_text_option(app, "--example", "NAME", options.example,
                    "a problem of the gallery (see --list-examples): its formula, corners, "
                    "initial point and --min; options given beside it win");
    app.add_flag("--list-examples", raw.list_examples,
                 wrapped("print the gallery's examples, one a line, and exit"));

    // The blank option text keeps CLI11 from listing the exclusion, which the descriptions say.
    CLI::Option* max = app.add_flag_callback(
        "--max",
        [&options] {
            // The kind is 0 for a maximum and 1 for a minimum. extremum_given is kept beside it
            // because the kind alone cannot tell an explicit --max from the default, and
            // benchmark_problem_option has to report the flag even when it repeats the default.
            options.extremum_kind = 0;
            options.extremum_given = true;
        },
        "seek the maximum (the default)");
    CLI::Option* min = app.add_flag_callback(
        "--min",
        [&options] {
            options.extremum_kind = 1;
            options.extremum_given = true;
        },
        "seek the minimum; excludes --max");
    // One call is enough, since CLI11 records an exclusion for both options.
    max->excludes(min)->option_text(" ");
    min->option_text(" ");
}

// The default of one parameter for each method that has it: "X" when they agree, otherwise
// "cauchy X, gradient Y, ...".
std::string defaults_text(std::string_view parameter) {
    const method_settings defaults;
    std::vector<std::pair<method_kind, std::string>> values;
    for (const method_kind kind : all_method_kinds) {
        for (const parameter_view& slot : method_parameter_views(kind, defaults)) {
            if (slot.name == parameter) {
                // A slot holds either a real number or a count. A null real means that count is
                // the pointer to read.
                values.emplace_back(kind, slot.real != nullptr
                                              ? format_parameter_field(*slot.real)
                                              : format_parameter_field(*slot.count));
            }
        }
    }
    // The formatted texts are compared, not the numbers, so values that print alike count as
    // equal. For an empty list all_of is true without calling the lambda, which is why the test
    // for emptiness comes before values[0] is read below.
    const bool agree = std::all_of(values.begin(), values.end(), [&values](const auto& v) {
        return v.second == values[0].second;
    });
    if (agree && !values.empty()) {
        return values[0].second;
    }
    // Reached when the methods disagree, or when no method has the parameter. In the second case
    // the text stays empty and the help would read "(default )", so a misspelled parameter name
    // shows up there and not as an error.
    std::string text;
    for (const auto& [kind, value] : values) {
        text += (text.empty() ? "" : ", ") + std::string(method_name(kind)) + " " + value;
    }
    return text;
}

// The methods that have the parameter: "cauchy, gradient, ...".
std::string methods_with(std::string_view parameter) {
    // These settings are scratch: just the names of their slots are read. The parameter name must
    // match a slot's name exactly, with underscores, as in "min_distance" for --min-distance.
    method_settings defaults;
    std::string text;
    for (const method_kind kind : all_method_kinds) {
        for (const parameter_slot& slot : method_parameter_slots(kind, defaults)) {
            if (slot.name == parameter) {
                text += (text.empty() ? "" : ", ") + std::string(method_name(kind));
            }
        }
    }
    return text;
}

// Shared by the help of --method and the message for an unknown name, so both list the methods in
// the order of all_method_kinds.
std::string every_method_name() {
    std::string names;
    for (const method_kind kind : all_method_kinds) {
        names += (names.empty() ? "" : ", ") + std::string(method_name(kind));
    }
    return names;
}

void add_method_options(CLI::App& app, cli_options& options, raw_values& raw) {
    app.option_defaults()->group("Method");
    // The list is kept as one text and is split by read_method_list after parsing, which lets its
    // messages name the wrong entry.
    add_raw_option(app, "--method", "A,B,...", raw.method,
                   "the method, or several methods separated by commas: " + every_method_name() +
                       "; both for cauchy,random, all for every method (default cauchy). "
                       "Several methods run one after the other from the same start, one "
                       "result each; in a study, each runs from every start");

    add_text_option(app, "--gradient-tolerance", "X", options.gradient_tolerance,
                    methods_with("gradient_tolerance") +
                        ": stop when the gradient is shorter (default " +
                        defaults_text("gradient_tolerance") + ")");
    add_text_option(app, "--min-distance", "X", options.min_distance,
                    methods_with("min_distance") + ": stop after a shorter step (default " +
                        defaults_text("min_distance") + ")");
    add_text_option(app, "--max-iterations", "N", options.max_iterations,
                    methods_with("max_iterations") +
                        ": bounds the iterations; for cauchy N allows N + 1 steps, and the "
                        "restarts of --restart share the count with the run (default " +
                        defaults_text("max_iterations") + ")");

    // The texts are picked by position: 0 is the mixture, 1 the unsuccessful trials and 2 the
    // radius. A change in the order of texts_for_fields would put wrong defaults into the help
    // without any error.
    const property_field_texts random = texts_for_fields(random_properties{});
    add_text_option(app, "--mixture", "X", options.mixture,
                    "random: the share of trial points drawn from the whole rectangle, 0 to 1 "
                    "(default " +
                        random[0] + ")");
    add_text_option(
        app, "--max-unsuccessful", "N", options.max_unsuccessful,
        "random: a step compares at most N - 1 trial points with the current point; the run "
        "ends after a step that found no better one (default " +
            random[1] + ")");
    add_text_option(
        app, "--radius", "X", options.radius,
        "random: the half-width of the box around the current point (default " + random[2] + ")");

    add_text_option(app, "--learning-rate", "X", options.learning_rate,
                    "gradient: the fixed step, times the gradient (default " +
                        defaults_text("learning_rate") + ")");
    add_text_option(
        app, "--momentum", "X", options.momentum,
        "gradient: the heavy-ball momentum, 0 to 1 (default " + defaults_text("momentum") + ")");
    app.add_flag("--nesterov", options.nesterov,
                 wrapped("gradient: Nesterov's variant of the momentum (default off)"));
    add_text_option(app, "--x-tolerance", "X", options.x_tolerance,
                    "nelder-mead: stop when the simplex spans at most X in every coordinate "
                    "and its values at most --f-tolerance (default " +
                        defaults_text("x_tolerance") + ")");
    add_text_option(
        app, "--f-tolerance", "X", options.f_tolerance,
        "nelder-mead: see --x-tolerance (default " + defaults_text("f_tolerance") + ")");
    // This default too is taken by position, as text 3 of the Cauchy fields. The study's default
    // comes from the constant of the study code, so the help follows it.
    add_text_option(
        app, "--max-evaluations", "N", options.max_evaluations,
        "a budget of objective evaluations for every run of any method: a run ends once it "
        "has made N, checked after each step and between the trials of a random step, so a "
        "run may finish its step beyond N (default " +
            texts_for_fields(Cauchy_properties{})[3] + ", no budget; a study's default is " +
            grouped_count(default_study_max_evaluations) + ", and 0 lifts it)");

    // Kept as text so that finish can name the full 64-bit range when the number does not fit.
    add_text_option(app, "--seed", "T", raw.seed,
                    "seed the random source as if the clock read T seconds, a 64-bit signed "
                    "integer (an even T gives the state T+1); without it the clock seeds it");
}

void add_output_options(CLI::App& app, cli_options& options, raw_values& raw) {
    app.option_defaults()->group("Outputs");
    // The help quotes report_path while it still holds its default, so the option has to be
    // declared before parsing overwrites it.
    app.add_option("--report", options.report_path,
                   wrapped("where the report goes (default " + in_quotes(options.report_path) +
                           " in the working directory)"))
        ->option_text("PATH");
    add_text_option(app, "--trace", "PATH", options.trace_path,
                    "every element of the final approximations, one per line, coordinates "
                    "separated by one blank, each printed with \"%.17g\"");
    // The pointer is kept because --chart-x below is tied to this option: given without --values
    // it is a parse error, as it would have no column to change.
    CLI::Option* values = add_text_option(
        app, "--values", "PATH", options.values_path,
        "the function value at every element of the final approximations, one line per step: "
        "the step number from 0 (or with --chart-x evaluations the evaluations so far), one "
        "blank, the value printed with \"%.17g\"; the data of the window's convergence chart");
    add_raw_option(app, "--chart-x", "steps|evaluations", raw.chart_x,
                   "what the first column of --values counts, as the chart's context menu's "
                   "Against Steps or Against Evaluations: the step number (the default), or the "
                   "objective evaluations the run had made by then (0 for the start)")
        ->needs(values);
    add_text_option(app, "--steps", "PATH", options.steps_path,
                    "a CSV of the final run, one row per element of the approximations after a "
                    "header: step, evaluations so far, value, best so far, gradient norm (empty "
                    "for random and nelder-mead), step length (empty for step 0). With several "
                    "methods, --trace, --values and --steps need {method} in PATH, which each "
                    "method's file has its name in place of");
    // A list option of CLI11 takes all the words that follow it. Switching extra arguments off
    // limits it to one text at a time, so a second click needs a second --restart. The comma does
    // not split "120,80", because no delimiter is set.
    add_raw_option(app, "--restart", "X,Y", raw.restarts,
                   "after the run, a double-click at client position (X, Y), handled exactly as "
                   "the view handles it (a refused click changes nothing); repeatable, applied "
                   "in order; the outputs show the final run")
        ->allow_extra_args(false);
    add_text_option(app, "--image", "PATH", options.image_path,
                    "the 500 x 500 plot as a PNG, pixel for pixel what the window shows there: the "
                    "colour map with the path for two variables, the graph of the function for "
                    "one, the slice through the result along x_1 and x_2 for more");
    add_text_option(app, "--figure", "PATH", options.figure_path,
                    "the figure for slides, as the window's Save Figure As writes it: the "
                    "picture of --image with its axes, the legend of its colours, the key of "
                    "the compared methods and the slice's title; PNG or SVG by the name's "
                    "extension (.png or .svg), the SVG holding the picture as an embedded PNG");
    // The blank option text keeps CLI11 from listing the need, which the description says;
    // the need (--image or --figure) is checked after parsing.
    app.add_flag(
           "--markers", options.markers,
           wrapped(
               "--image and --figure also mark the start of the path with a white ring and its end "
               "with a black one, as the window's View > Mark Start and End does; only "
               "for a two-variable problem"))
        ->option_text(" ");
    // Kept as text because its four numbers are parsed together by parse_view_text, whose message
    // finish puts behind the option's name.
    add_text_option(app, "--view", "X0,Y0,X1,Y1", raw.view,
                    "the plot shows the rectangle of corners (X0, Y0) and (X1, Y1) instead of the "
                    "problem's, as the window's zoom does: the map sampled over it at full "
                    "resolution, the path cut at its edges; --restart clicks map through it (a "
                    "click outside the problem's rectangle is refused); only for a two-variable "
                    "problem. The problem itself does not change");
    app.add_flag(
           "--contours", options.contours,
           wrapped(
               "--image and --figure also draw white contour lines where the map's colours change, "
               "at the legend's values, as the window's View > Contour Lines does; "
               "only for a two-variable problem"))
        ->option_text(" ");
    app.add_flag(
           "--log-colours", options.log_colours,
           wrapped("--image and --figure spread the map's colours over log(1 + (f - f_min) / d), d "
                   "being 2^-20 times the range of the map's values, as the window's "
                   "View > Logarithmic Colours does; only for a two-variable problem"))
        ->option_text(" ");
    add_text_option(
        app, "--step", "K", raw.step,
        "--image and --figure show the run at step K (0 is the start): the path drawn up to "
        "step K, the point of step K ringed and what step K looked at drawn over it "
        "in white (the line search's points and interval, the simplex, the trial "
        "points, the search direction); with several methods each path up to its "
        "own last step at most. Only for a two-variable problem; a K beyond the "
        "last step is refused after the run, with exit status 2 and nothing written");
    add_text_option(app, "--save", "PATH", options.save_path,
                    "the problem as given (after --open and every other option) as a problem "
                    "document, with the final run's result under \"last_result\"; it keeps the "
                    "setup and the seed (none when the clock seeded the run), not the --restart "
                    "clicks or --memory-limit: --open of a document with a seed, given those "
                    "again, gives the same report");
    add_text_option(app, "--json", "PATH", options.json_path,
                    "a JSON summary of the run (inputs and results, see the README; with several "
                    "methods, one result each under \"runs\"); - writes it to standard output "
                    "instead of the report lines");
    // The limit is stored in bytes; the shift by 20 divides by 1048576 to show it in MiB, so
    // 1073741824 bytes would appear as 1024.
    add_text_option(app, "--memory-limit", "MIB", raw.memory_limit,
                    "the most memory the stored approximations may take, in MiB (default " +
                        std::to_string(default_memory_limit >> 20U) +
                        "); a run that reaches it ends there, with its outputs written, and exit "
                        "status 3");
}

// Shown as the footer of --help. Of these statuses parse_command_line itself returns 0, 1 and 2: 1
// when standard output fails and 2 for refused input. A change to those returns has to be repeated
// in this text.
constexpr std::string_view exit_statuses =
    R"(Every output file is written whole or not at all: a failure leaves an old file of that name
as it was. Ctrl-C, SIGTERM or SIGHUP stops the run at its next step and writes the outputs of
the run so far; a second one before the outputs are in place abandons them.

Exit status:
  0      done
  1      an output could not be written
  2      input refused before the run; nothing written
  3      memory ran out during the run, or --memory-limit reached (outputs written);
         memory ran out elsewhere (nothing written)
  4      --summarize: shards or runs of the study are missing, or a file is
         incomplete (nothing written; --partial summarizes what is there)
  128+N  ended by signal N: 130 Ctrl-C, 143 SIGTERM, 129 SIGHUP
)";

void describe(CLI::App& app) {
    // The line breaks here are set by hand, as this text does not go through wrapped.
    app.description(
        "Runs one optimization problem without a window, prints the six report lines\n"
        "and writes the report file. Every option is optional; the defaults are those\n"
        "of a new settings record. --starts or --grid runs the problem from many starts\n"
        "instead (a study) and reports the summary of those runs.");
    app.footer(std::string(exit_statuses));
    // wrapped breaks the descriptions for this same column. With another width here the lines
    // would no longer end within line_width.
    app.get_formatter()->column_width(option_column);
    // This replaces CLI11's own help flag, so -h is not an option. Parsing throws CLI::CallForHelp
    // when the flag is given.
    app.set_help_flag("--help", "print this help and exit");
}

// The methods of --method's text, or why it names none.
std::variant<std::vector<method_kind>, std::string> read_method_list(std::string_view text) {
    // "both" and "all" count as the whole text. Inside a list, as in "both,gradient", they are
    // looked up like any other method name.
    if (text == "both") {
        return std::vector<method_kind>{method_kind::cauchy, method_kind::random};
    }
    if (text == "all") {
        return std::vector<method_kind>(all_method_kinds.begin(), all_method_kinds.end());
    }
    std::vector<method_kind> methods;
    std::size_t begin = 0;
    while (true) {
        // In "cauchy,random" the first comma is at 6, so the first name is [0, 6) and the next
        // begins at 7. There find returns npos, the clamp makes it 13, the length, and the loop
        // ends after "random". begin stays at or below the length, which substr requires; after a
        // trailing comma it equals the length and the name is empty.
        const std::size_t end = std::min(text.find(',', begin), text.size());
        const std::string_view name = text.substr(begin, end - begin);
        const std::optional<method_kind> kind = method_from_name(name);
        if (!kind) {
            return "no method is called " + in_quotes(name) + "; the methods are " +
                   every_method_name() + ", or both or all";
        }
        // The kinds are compared, not the spellings, so two names for one method would count as a
        // repeat. A returned list thus has no duplicates, has at least one entry and keeps the
        // typed order.
        if (std::find(methods.begin(), methods.end(), *kind) != methods.end()) {
            return std::string(name) + " is named twice";
        }
        methods.push_back(*kind);
        if (end == text.size()) {
            return methods;
        }
        begin = end + 1;
    }
}

// The checks CLI11 cannot make; fills in what raw holds. A message when something is wrong.
std::optional<std::string> finish(cli_options& options, const raw_values& raw) {
    // The checks run in a fixed order and the first fault ends them. options may be partly filled
    // by then, so the caller must not use it after a message.
    if (raw.function) {
        const std::optional<std::int32_t> index = whole_number<std::int32_t>(*raw.function);
        if (!index || *index < -1 || *index > 2) {
            return "--function: expected an integer from -1 to 2, got " + in_quotes(*raw.function);
        }
        options.function_index = *index;
        options.function_given = true;
    }
    // A formula takes the place of a built-in function, so the index becomes -1, none selected.
    // function_given is set for either option, which is why benchmark_problem_option names both in
    // one entry.
    if (options.formula) {
        options.function_index = -1;
        options.function_given = true;
    }
    // Just the name is checked here, so that a wrong one is refused before a run; the example's
    // values are not copied into options at this point.
    if (options.example && find_example(*options.example) == nullptr) {
        return "--example: no example is called " + in_quotes(*options.example) +
               "; --list-examples names them";
    }
    if (raw.memory_limit) {
        // Parsing as an unsigned 64-bit number fixes the range the message states. 0 is accepted.
        const std::optional<std::uint64_t> mib = whole_number<std::uint64_t>(*raw.memory_limit);
        if (!mib) {
            return "--memory-limit: expected a whole number of MiB from 0 to " +
                   std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", got " +
                   in_quotes(*raw.memory_limit);
        }
        options.memory_limit = memory_limit_from_mib(*mib);
    }
    if (raw.step) {
        // The result is stored first and tested after, so text that is no whole number leaves step
        // empty and leads to the message. Whether the run has that many steps cannot be known
        // here; the help of --step promises that check for after the run.
        options.step = whole_number<std::uint64_t>(*raw.step);
        if (!options.step) {
            return "--step: expected a whole number from 0 to " +
                   std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", got " +
                   in_quotes(*raw.step);
        }
    }
    if (raw.seed) {
        // Without --seed the optional stays empty, which is distinct from a seed of 0.
        options.seed = whole_number<std::int64_t>(*raw.seed);
        if (!options.seed) {
            return "--seed: expected an integer from " +
                   std::to_string(std::numeric_limits<std::int64_t>::min()) + " to " +
                   std::to_string(std::numeric_limits<std::int64_t>::max()) + ", got " +
                   in_quotes(*raw.seed);
        }
    }
    if (raw.method) {
        // The variant holds the methods or the reason for refusal, so the string has to be ruled
        // out before the list is taken from it.
        std::variant<std::vector<method_kind>, std::string> methods = read_method_list(*raw.method);
        if (const auto* problem = std::get_if<std::string>(&methods)) {
            return "--method: " + *problem;
        }
        options.methods = std::get<std::vector<method_kind>>(std::move(methods));
        // Tells an explicit --method from the default list, even when both name the same method.
        options.method_given = true;
    }
    // The clicks are appended in the typed order, and the first malformed one ends the loop. Only
    // the form of the text is judged here, not where the click lands.
    for (const std::string& text : raw.restarts) {
        const std::optional<client_point> click = parse_client_point(text);
        if (!click) {
            return "--restart " + in_quotes(text) +
                   " is not a client position X,Y of two whole "
                   "numbers.";
        }
        options.restarts.push_back(*click);
    }
    if (raw.chart_x) {
        // The two words are matched exactly, so "Steps" is refused. Without the option values_x
        // keeps its default.
        if (*raw.chart_x == "steps") {
            options.values_x = chart_x::steps;
        } else if (*raw.chart_x == "evaluations") {
            options.values_x = chart_x::evaluations;
        } else {
            return "--chart-x: expected steps or evaluations, got " + in_quotes(*raw.chart_x);
        }
    }
    // These options change a picture and mean nothing without one. The condition is an either-or,
    // which CLI11's needs cannot express, as it demands all the options it is given. With several
    // at fault the first in this table is named: --contours and --markers together report
    // --markers.
    const std::pair<bool, const char*> picture_flags[] = {{options.markers, "--markers"},
                                                          {options.contours, "--contours"},
                                                          {options.log_colours, "--log-colours"},
                                                          {options.step.has_value(), "--step"}};
    for (const auto& [given, name] : picture_flags) {
        if (given && !options.image_path && !options.figure_path) {
            return std::string(name) + " requires --image or --figure";
        }
    }
    // The extension is tested before the run, so a name such as "plot.jpg" does not cost a
    // finished run. The reason comes without a full stop, which is added here.
    if (options.figure_path) {
        if (std::optional<std::string> problem = chart_name_problem(*options.figure_path)) {
            return "--figure " + in_quotes(*options.figure_path) + ": " + *problem + ".";
        }
    }
    // Handled after the restarts, because the check below asks whether any click was stored in
    // options.
    if (raw.view) {
        std::variant<view_rectangle, std::string> view = parse_view_text(*raw.view);
        if (const auto* problem = std::get_if<std::string>(&view)) {
            return "--view " + in_quotes(*raw.view) + ": " + *problem + ".";
        }
        options.view = std::get<view_rectangle>(std::move(view));
        // Without a picture or a click to map through it the view would change nothing.
        if (!options.image_path && !options.figure_path && options.restarts.empty()) {
            return "--view requires --image, --figure or --restart";
        }
    }
    return std::nullopt;
}

// An option that takes a value followed by a word that is itself one of the options, as in
// "--report --trace": the value was left out, and the option would take the next option's
// name as its value. The message when that happens.
std::optional<std::string> missing_value(const CLI::App& app, int argc, const char* const* argv) {
    // names gathers the long names of all the options and takes_value those that need at least one
    // value; flags need none and stay out of it. The options must already be declared in app, so
    // parse_command_line calls this after the last of them is added.
    std::vector<std::string> names;
    std::vector<std::string> takes_value;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            names.push_back("--" + name);
            if (option->get_items_expected_min() > 0) {
                takes_value.push_back("--" + name);
            }
        }
    }
    // A word counts as an option when it is the bare name or the name followed by "=". So
    // "--trace" and "--trace=run.txt" match, while "--tracer" does not, since the character after
    // the name is not "=".
    const auto is_option = [&names](std::string_view word) {
        return std::any_of(names.begin(), names.end(), [word](const std::string& name) {
            return word == name || (word.size() > name.size() && word.starts_with(name) &&
                                    word[name.size()] == '=');
        });
    };
    // The scan stops before the last word: an option there has no word after it, and its missing
    // value is left for CLI11 to report.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view word = argv[i];
        // The comparison is exact, so a word like "--report=out.txt", which carries its value, is
        // passed over. That form also gets a value through that looks like an option, as in
        // "--report=--trace".
        if (std::find(takes_value.begin(), takes_value.end(), word) == takes_value.end()) {
            continue;
        }
        // In "--report --trace t.txt" this is "--trace", and the message says that --report lacks
        // its value. A negative number, as in "--function -1", is not an option's name and passes
        // as a value.
        const std::string_view next = argv[i + 1];
        if (is_option(next)) {
            return std::string(word) + " lacks its value: " + in_quotes(next) +
                   " is one of the options.";
        }
        ++i;  // the value, whatever it says
    }
    return std::nullopt;
}

// Flushes what was printed: 0, or 1 after telling err why standard output failed.
// errno is to be cleared before the printing: a long text is written out while it is printed.
int finish_standard_output(std::ostream& out, std::ostream& err) {
    // The flush brings out errors of text still in the buffer. An earlier failed write has already
    // marked the stream, so the single test below covers both.
    out.flush();
    if (out) {
        return 0;
    }
    // Copied before anything is written to err, since that output may change errno. A value of 0
    // means that the system gave no reason, and a general text stands in.
    const int error = errno;
    err << "lumora-cli: standard output: "
        << (error != 0 ? std::generic_category().message(error) : "write error") << "\n";
    return 1;
}

}  // namespace

parsed_command_line parse_command_line(int argc, const char* const* argv, std::ostream& out,
                                       std::ostream& err) {
    // Declared before app, whose options refer to them, so they are also destroyed after it.
    cli_options options;
    raw_values raw;
    CLI::App app("", "lumora-cli");
    describe(app);
    // Added before the first group is set, so it stays in CLI11's default group beside --help.
    app.add_flag("--version", raw.version, "print the version and exit");
    add_problem_options(app, options, raw);
    add_method_options(app, options, raw);
    add_output_options(app, options, raw);
    study_option_texts study_texts;
    // wrapped is handed over so that the study options break their descriptions at the same width
    // as the others.
    add_study_options(app, study_texts, wrapped);

    // This runs ahead of the parser, which might otherwise accept the next option's name as a
    // value. It also comes before --help, so a command line with a left-out value ends in status 2
    // even when it asks for help.
    if (const std::optional<std::string> problem = missing_value(app, argc, argv)) {
        err << "lumora-cli: " << *problem << "\n"
            << "Run 'lumora-cli --help' for the options.\n";
        return 2;
    }
    try {
        // The exceptions are caught from special to general: CallForHelp derives from ParseError,
        // so in the other order a request for help would be reported as an error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        const std::string help = without_double_blank_lines(app.help());
        // Cleared after the help text is built, so that an errno left over from that work is not
        // taken for the reason of a failed write.
        errno = 0;
        out << help;
        return finish_standard_output(out, err);
    } catch (const CLI::ParseError& error) {
        err << "lumora-cli: " << error.what() << "\n"
            << "Run 'lumora-cli --help' for the options.\n";
        return 2;
    }
    // Answered before finish runs, so values that only finish would refuse do not matter:
    // "--version --function 9" prints the version. When --list-examples is given too, --version
    // wins.
    if (raw.version) {
        errno = 0;
        out << "lumora-cli " << LUMORA_VERSION << "\n";
        return finish_standard_output(out, err);
    }
    if (raw.list_examples) {
        errno = 0;
        for (const example_problem& example : example_gallery()) {
            out << example_line(example) << "\n";
        }
        return finish_standard_output(out, err);
    }
    // The study options come second because their checks build on what finish stores in options.
    // They are skipped after a fault, so one message at most is printed.
    std::optional<std::string> problem = finish(options, raw);
    if (!problem) {
        problem = finish_study_options(options, study_texts);
    }
    if (problem) {
        err << "lumora-cli: " << *problem << "\n";
        return 2;
    }
    return options;
}

}  // namespace lumora
