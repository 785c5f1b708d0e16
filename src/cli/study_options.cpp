/*
 * Registers the command-line options of a study and turns their typed texts into checked settings.
 * Registration stores the texts as they come, without judging them, so ranges and combinations are
 * settled after parsing by finish_study_options. That function reads the numbers first, then
 * copies paths and flags, then tests which options may stand together, and returns at the first
 * message. The texts object links both halves: the parser writes into it by reference, so it must
 * outlive the parse and be handed on afterwards. When a message comes back, options.study may
 * already be partly filled.
 */
#include "cli/study_options.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "cli/benchmark_options.h"
#include "cli/chart_file.h"
#include "cli/study_charts.h"
#include "cli/whole_number.h"
#include "problem/decimal_number.h"

namespace lumora {

namespace {

std::string in_quotes(const std::string& text) {
    return "\"" + text + "\"";
}

// A decimal real filling all of text.
std::optional<double> real_number(const std::string& text) {
    // The scanner reports how many characters it used. Comparing that with the text's size refuses
    // a number followed by anything else, such as 1.5x.
    const std::optional<scanned_number> number = scan_decimal_number(text);
    if (!number || number->length != text.size()) {
        return std::nullopt;
    }
    return number->value;
}

// A whole number from low to high, or the message that says what was expected.
template <typename Integer>
std::optional<std::string> read_count(const std::optional<std::string>& text, const char* option,
                                      Integer low, Integer high, std::optional<Integer>& target) {
    // An option that was not typed is no error and leaves target untouched, so the caller can
    // still tell it from a given one.
    if (!text) {
        return std::nullopt;
    }
    const std::optional<Integer> value = whole_number<Integer>(*text);
    // Both bounds belong to the range: for --threads, 4096 passes and 4097 gives the message. The
    // message quotes the text as typed, not the number read from it.
    if (!value || *value < low || *value > high) {
        return std::string(option) + ": expected a whole number from " + std::to_string(low) +
               " to " + std::to_string(high) + ", got " + in_quotes(*text);
    }
    target = value;
    return std::nullopt;
}

// A real number meeting a condition, or the message that says what was expected.
std::optional<std::string> read_real(const std::optional<std::string>& text, const char* option,
                                     const char* expected, bool (*acceptable)(double),
                                     std::optional<double>& target) {
    if (!text) {
        return std::nullopt;
    }
    const std::optional<double> value = real_number(*text);
    // The condition is tested only once a number was read, so the quoted message covers both an
    // unreadable text and a value out of range.
    if (!value || !acceptable(*value)) {
        return std::string(option) + ": expected " + expected + ", got " + in_quotes(*text);
    }
    target = value;
    return std::nullopt;
}

// NaN and the infinities fail isfinite. Zero passes, so a tolerance of 0 can be asked for.
bool finite_and_not_negative(double x) {
    return std::isfinite(x) && x >= 0.0;
}
// Zero fails here, unlike in the check above: a cluster radius of 0 is refused.
bool finite_and_positive(double x) {
    return std::isfinite(x) && x > 0.0;
}
bool finite(double x) {
    return std::isfinite(x);
}

// "K/N" with 1 <= K <= N.
std::optional<std::string> read_shard(const std::optional<std::string>& text,
                                      study_cli_options& study) {
    if (!text) {
        return std::nullopt;
    }
    // Without a slash both halves stay empty, and the one check below reports that together with
    // bad numbers and a wrong order.
    const std::size_t slash = text->find('/');
    const std::optional<std::uint64_t> number =
        slash == std::string::npos ? std::nullopt
                                   : whole_number<std::uint64_t>(text->substr(0, slash));
    const std::optional<std::uint64_t> count =
        slash == std::string::npos ? std::nullopt
                                   : whole_number<std::uint64_t>(text->substr(slash + 1));
    // K at least 1 and at most N also rules out N = 0. So 3/4 passes, while 0/4, 5/4 and 0/0 are
    // refused.
    if (!number || !count || *number < 1 || *number > *count) {
        return "--shard: expected K/N with whole numbers 1 <= K <= N, got " + in_quotes(*text);
    }
    // The shard number is kept counting from 1, as typed. The start indices count from 0, so by
    // the rule in the help text 3/4 stands for the starts 2, 6, 10 and so on.
    study.shard_number = *number;
    study.shard_count = *count;
    return std::nullopt;
}

bool names_standard_input(const std::string& path) {
    return path == "-" || path == "/dev/stdin";
}

// Standard input can be read once: two inputs on it would share its lines between them.
std::optional<std::string> check_standard_input(const cli_options& options) {
    // Collects each use of standard input in a fixed order: problem file, opened file, files to
    // summarize. The message names the first two found.
    std::vector<std::string> readers;
    if (options.problem_file && names_standard_input(*options.problem_file)) {
        readers.push_back("--problem-file " + *options.problem_file);
    }
    if (options.open_path && names_standard_input(*options.open_path)) {
        readers.push_back("--open " + *options.open_path);
    }
    // Each path counts by itself, so --summarize - - is already two readers. Without --summarize
    // the loop runs over an empty list.
    for (const std::string& path :
         options.study.summarize_paths.value_or(std::vector<std::string>{})) {
        if (names_standard_input(path)) {
            readers.push_back("--summarize " + path);
        }
    }
    if (readers.size() < 2) {
        return std::nullopt;
    }
    return readers[0] + " and " + readers[1] + " cannot both read standard input.";
}

}  // namespace

void add_study_options(CLI::App& app, study_option_texts& texts, text_wrapper wrap) {
    // The parser gives its defaults to options added after they are set, so the group must be
    // named before the first option below.
    app.option_defaults()->group("Study");
    // The callback runs during the parse, long after this lambda has returned. Since target is
    // itself a reference, the capture refers to the field of texts and not to anything local. The
    // field stays empty unless the option is typed, which the later checks rely on.
    const auto add = [&app, wrap](const std::string& name, const std::string& value_name,
                                  std::optional<std::string>& target,
                                  const std::string& description) {
        app.add_option_function<std::string>(
               name, [&target](const std::string& text) { target = text; }, wrap(description))
            ->option_text(value_name);
    };
    add("--starts", "N", texts.starts,
        "a study: the problem run from N starts drawn uniformly in the rectangle, seeded by "
        "--seed; one JSON line per run with --runs, the summary in the report");
    add("--grid", "K", texts.grid,
        "a study from the centres of a grid of cells over the rectangle: K x K for two "
        "variables, K along the interval for one; excludes --starts");
    add("--runs", "PATH", texts.runs_path,
        "a study's run file, written as the runs finish: a header saying what study and shard "
        "it holds, one JSON object per run in the order of their starts, and an end line "
        "once the shard is complete; - writes it to standard output");
    add("--shard", "K/N", texts.shard,
        "run only the starts whose index i has i mod N = K-1; the run lines of shards 1 to N "
        "together are those of the whole study (give every shard the same --seed)");
    // This option takes several values, so it is bound to a vector instead of going through add.
    // The callback on each value sets a flag that tells the later checks the option was used.
    app.add_option("--summarize", texts.summarize_paths,
                   wrap("read the run files of a study's shards (- is standard input), which "
                        "say what study they belong to, check that they are all there and of "
                        "one study, and write the whole study's summary; give the judging "
                        "options the study had"))
        ->option_text("FILE...")
        ->each([&texts](const std::string&) { texts.summarize = true; });
    app.add_flag("--partial", texts.partial,
                 wrap("with --summarize: summarize the runs the files hold even when shards or "
                      "runs are missing; the summary says \"partial: N of M runs\""));
    add("--threads", "N", texts.threads,
        "a study's runs on N threads (default: one per hardware thread); the results do not "
        "depend on it");
    // The default shown in the help is read from study_judging, so the two cannot drift apart. The
    // classic locale keeps the decimal point a point, and the stream's format keeps a small value
    // readable where std::to_string would show 1e-8 as 0.000000.
    std::ostringstream tolerance;
    tolerance.imbue(std::locale::classic());
    tolerance << study_judging{}.tolerance;
    add("--tolerance", "X", texts.tolerance,
        "a run succeeds when its value lies within X of --target, the known minimum of a "
        "gallery example or else the best value of the study (default " +
            tolerance.str() + ")");
    add("--target", "V", texts.target,
        "measure success and the runtime targets from V instead of the known minimum of a "
        "gallery example or the best value of the study");
    add("--curves", "FILE", texts.curves_path,
        "write the runtime curves of the study's runs as CSV: the runtime ECDF, the average "
        "runtime per target and the fixed-budget view of each method, over the 51 targets "
        "f_opt + 10^2 ... 10^-8 (see the README)");
    add("--benchmark", "NAMES", texts.benchmark,
        "a study of every --method on each gallery problem named (separated by commas; all for "
        "the whole gallery) from --starts N random starts, judged against its known minimum: "
        "a table per problem and the aggregate over problems (see the README)");
    add("--ecdf", "FILE", texts.ecdf_path,
        "draw the runtime ECDF of the study's runs, one line per method with the own curves of "
        "its first 1,000 runs faintly behind it (with --benchmark: aggregated over its problems "
        "and targets), as a PNG or SVG picture by the name's extension");
    add("--art", "FILE", texts.art_path,
        "draw the average runtime of each target, one line per method against the target's "
        "distance from f_opt (with --benchmark: aggregated over its problems), as a PNG or SVG "
        "picture by the name's extension");
    add("--fixed-budget", "FILE", texts.fixed_budget_path,
        "draw the best distance from f_opt reached within each budget of 1, 10, ..., 10^7 "
        "evaluations, per method its median and quartiles on the targets' grid (with "
        "--benchmark: over every problem's runs), as a PNG or SVG picture by the name's "
        "extension");
    add("--cluster-radius", "R", texts.cluster_radius,
        "end points closer than R are one optimum (default 1e-3 times the rectangle's "
        "diagonal)");
}

std::optional<std::string> finish_study_options(cli_options& options,
                                                const study_option_texts& texts) {
    study_cli_options& study = options.study;
    // These three are read into locals first. Threads and tolerance need it because their fields
    // hold plain values, with a fallback filled in below when the option is absent.
    std::optional<std::uint32_t> threads;
    std::optional<std::uint64_t> starts;
    std::optional<double> tolerance;
    // Every reader runs before any result is looked at, and the list's order decides which message
    // wins: with both --grid 0 and --threads 0, the one about --grid is returned.
    const std::optional<std::string> problems[] = {
        read_count<std::uint64_t>(texts.starts, "--starts", 1,
                                  std::numeric_limits<std::uint64_t>::max(), starts),
        read_count<std::uint32_t>(texts.grid, "--grid", 1,
                                  std::numeric_limits<std::uint32_t>::max(), study.grid),
        read_shard(texts.shard, study),
        read_count<std::uint32_t>(texts.threads, "--threads", 1, 4096, threads),
        read_real(texts.tolerance, "--tolerance", "a finite number, 0 or more",
                  finite_and_not_negative, tolerance),
        read_real(texts.target, "--target", "a finite number", finite, study.target),
        read_real(texts.cluster_radius, "--cluster-radius", "a finite number above 0",
                  finite_and_positive, study.cluster_radius),
    };
    for (const std::optional<std::string>& problem : problems) {
        if (problem) {
            return problem;
        }
    }
    study.starts = starts;
    // Zero can only mean that --threads was not given, because the reader above accepts nothing
    // below 1.
    study.threads = threads.value_or(0);
    // Without --tolerance the default already in study stays.
    study.tolerance = tolerance.value_or(study.tolerance);
    study.runs_path = texts.runs_path;
    study.curves_path = texts.curves_path;
    study.ecdf_path = texts.ecdf_path;
    study.art_path = texts.art_path;
    study.fixed_budget_path = texts.fixed_budget_path;
    // The paths are set only when --summarize was used, so an empty optional, not an empty list,
    // means that no merge is asked for.
    if (texts.summarize) {
        study.summarize_paths = texts.summarize_paths;
    }
    study.partial = texts.partial;
    study.shard_given = texts.shard.has_value();
    if (texts.partial && !texts.summarize) {
        return "--partial needs --summarize.";
    }
    if (texts.summarize) {
        // A merge runs nothing: these would be ignored.
        const std::pair<bool, const char*> running_only[] = {
            {texts.shard.has_value(), "--shard"}, {texts.threads.has_value(), "--threads"}};
        for (const auto& [given, name] : running_only) {
            if (given) {
                return std::string(name) +
                       " is for running a study; --summarize runs none (the files say which "
                       "shard each holds).";
            }
        }
    }
    // Called with the study fields above already filled in. A message from it comes before those
    // about the combinations below.
    if (std::optional<std::string> problem =
            finish_benchmark_options(options, texts.benchmark, texts.ecdf_path)) {
        return problem;
    }
    if (study.starts && study.grid) {
        return "--starts and --grid exclude each other.";
    }
    // Outside a study, an option that only a study uses is refused rather than silently ignored.
    // The table looks at the texts, since fields such as threads and tolerance hold a value even
    // when nothing was typed.
    if (!study.asked()) {
        const std::pair<bool, const char*> study_only[] = {
            {texts.runs_path.has_value(), "--runs"},
            {texts.shard.has_value(), "--shard"},
            {texts.threads.has_value(), "--threads"},
            {texts.tolerance.has_value(), "--tolerance"},
            {texts.target.has_value(), "--target"},
            {texts.cluster_radius.has_value(), "--cluster-radius"},
            {texts.curves_path.has_value(), "--curves"},
            {texts.ecdf_path.has_value(), "--ecdf"},
            {texts.art_path.has_value(), "--art"},
            {texts.fixed_budget_path.has_value(), "--fixed-budget"}};
        for (const auto& [given, name] : study_only) {
            if (given) {
                return std::string(name) + " needs a study: --starts, --grid or --summarize.";
            }
        }
        // A command without a study is done here; the checks that follow are reached only by a
        // study.
        return std::nullopt;
    }
    // The reverse case: options that belong to one single run are refused once a study is asked
    // for. The first one given, in the table's order, is named.
    const std::pair<bool, const char*> single_run_only[] = {
        {options.trace_path.has_value(), "--trace"},
        {options.values_path.has_value(), "--values"},
        {options.steps_path.has_value(), "--steps"},
        {!options.restarts.empty(), "--restart"},
        {options.save_path.has_value(), "--save"},
        {options.markers, "--markers"},
        {options.figure_path.has_value(), "--figure"},
        {options.step.has_value(), "--step"}};
    for (const auto& [given, name] : single_run_only) {
        if (given) {
            return std::string(name) + " is for a single run, not a study.";
        }
    }
    // This message comes without its full stop, which is added here to match the others.
    if (std::optional<std::string> problem = chart_names_problem(study)) {
        return *problem + ".";
    }
    if (std::optional<std::string> problem = check_standard_input(options)) {
        return problem;
    }
    // Run lines and the JSON report on one stream would mix, so at most one of them may go to
    // standard output.
    const bool runs_out = study.runs_path && *study.runs_path == "-";
    const bool json_out = options.json_path && *options.json_path == "-";
    if (runs_out && json_out) {
        return "--runs - and --json - cannot both write to standard output.";
    }
    return std::nullopt;
}

}  // namespace lumora
