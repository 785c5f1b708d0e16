/*
 * Writes the summary of a study as lines of text, and provides the stream, the point format and
 * the method names that other texts about runs share. The report goes from the whole study to its
 * parts: a title, the criterion of success, the targets if there are curves, then a block for each
 * method with its curves' line last. The figures come from the summary, apart from the total of
 * runs, which is added up here.
 */
#include "study/study_report.h"

#include <limits>
#include <locale>
#include <optional>
#include <sstream>

namespace lumora {

// The classic locale keeps the decimal point and leaves out digit grouping whatever the program's
// global locale is. The callers take a new stream for each line, which also clears the text of the
// line before.
std::ostringstream study_text_stream() {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    return stream;
}

// The numbers take the precision and locale of the stream passed in, so it should come from
// study_text_stream() to match the rest of the report. A point without coordinates gives "()".
void put_study_point(std::ostream& stream, const RealVector& point) {
    stream << "(";
    for (const double x : point) {
        stream << x << " ";
    }
    stream << ")";
}

namespace {

std::string runs_text(std::uint64_t count) {
    return std::to_string(count) + (count == 1 ? " run" : " runs");
}

void add_method_lines(std::vector<std::string>& lines, const method_summary& method) {
    std::ostringstream line = study_text_stream();
    line << study_method_name(method.method) << ": " << runs_text(method.runs);
    lines.push_back(line.str());

    line = study_text_stream();
    line << "  Success rate " << method.success_rate * 100.0 << "% (" << method.successes << " of "
         << method.runs << ")";
    lines.push_back(line.str());

    line = study_text_stream();
    line << "  Best value " << method.best_value << " at ";
    put_study_point(line, method.best_point);
    lines.push_back(line.str());

    line = study_text_stream();
    line << "  Evaluations: median " << method.median_evaluations << ", mean "
         << method.mean_evaluations;
    lines.push_back(line.str());

    // A budget of 0 means that the runs had no limit, so there is no count of runs that reached it
    // to show.
    if (method.max_evaluations == 0) {
        lines.push_back("  Evaluation budget: none");
    } else {
        lines.push_back("  Evaluation budget: " + grouped_count(method.max_evaluations) +
                        " per run, reached by " + runs_text(method.budget_reached));
    }

    lines.push_back("  Optima found: " + std::to_string(method.optima.size()));
    // The optima are listed in the order the summary holds them. With 13 of them, 10 are listed
    // and the line after the loop says "and 3 more".
    for (std::size_t k = 0; k < method.optima.size() && k < listed_optima; ++k) {
        const study_optimum& optimum = method.optima[k];
        line = study_text_stream();
        line << "    ";
        put_study_point(line, optimum.point);
        line << " value " << optimum.value << ", " << runs_text(optimum.count);
        lines.push_back(line.str());
    }
    if (method.optima.size() > listed_optima) {
        lines.push_back("    and " + std::to_string(method.optima.size() - listed_optima) +
                        " more");
    }
}

// Where the runtime targets lie, and how exactly they are judged.
void add_targets_line(std::vector<std::string>& lines, const study_summary& summary) {
    std::ostringstream line = study_text_stream();
    // The sign points to the worse side of f_opt: targets lie below it when maximizing and above
    // it when minimizing. The 51 targets span ten decades in 50 equal steps, a fifth of a decade
    // each.
    line << "Targets: f_opt " << (summary.maximize ? "- " : "+ ") << "10^2 ... 10^-8 (51), f_opt "
         << summary.curves.f_opt;
    switch (summary.curves.source) {
        case target_source::known_minimum:
            line << ", the known minimum";
            break;
        case target_source::target:
            line << ", the target";
            break;
        case target_source::study_best:
            line << ", the best value of the study (each run judged from its trail, to within a "
                    "fifth of a decade)";
            break;
    }
    lines.push_back(line.str());
    // These runs are missing from the shares and average runtimes given further down, so their
    // number is stated here, and only when there are some.
    if (summary.curves.runs_without_record > 0) {
        lines.push_back("  " + runs_text(summary.curves.runs_without_record) +
                        " without a record of the targets, left out of the curves");
    }
}

// The share of (run, target) pairs reached, and the average runtime of the target 10^-2 away.
void add_curves_line(std::vector<std::string>& lines, const method_curves& curves) {
    // Target k lies 10^(2 - k/5) from f_opt, as the first is 10^2 away and each step is a fifth of
    // a decade: k = 20 gives 2 - 4 = -2. The index must change if the spacing of the targets does.
    constexpr std::size_t one_hundredth = 20;  // target_delta(20) = 10^-2
    std::ostringstream line = study_text_stream();
    line << "  Targets reached: "
         << curves.reached_share(std::numeric_limits<std::uint64_t>::max()) * 100.0
         << "% of (run, target) pairs; average runtime to 1e-2 of f_opt: ";
    // There is no average when no run reached the target, which is said in words instead of a
    // number.
    if (const std::optional<double> art = curves.average_runtime(one_hundredth)) {
        line << *art << " evaluations";
    } else {
        line << "none reached it";
    }
    lines.push_back(line.str());
}

}  // namespace

// The names are literals, so the views of them stay valid for the whole program. The switch has no
// default; a method without a case here falls through to its name from method_name.
std::string_view study_method_name(study_method method) {
    switch (method) {
        case method_kind::cauchy:
            return "Cauchy optimization";
        case method_kind::random:
            return "Random optimization";
        case method_kind::gradient:
            return "Gradient method";
        case method_kind::steepest:
            return "Steepest method, exact line search";
        case method_kind::newton:
            return "Newton's method";
        case method_kind::bfgs:
            return "BFGS";
        case method_kind::nelder_mead:
            return "Nelder-Mead";
    }
    return method_name(method);
}

std::vector<std::string> study_report_lines(const study_summary& summary,
                                            std::string_view function_name) {
    std::vector<std::string> lines;
    // The total is the sum over the methods, so a start run by two methods counts as two runs.
    std::uint64_t runs = 0;
    for (const method_summary& method : summary.methods) {
        runs += method.runs;
    }
    lines.push_back("Study of " + std::string(function_name) + ", " +
                    (summary.maximize ? "Max" : "Min") + ", " + runs_text(runs));
    std::ostringstream line = study_text_stream();
    const char* reference = " of the best value ";
    // The known minimum takes precedence over a target if both flags are set; with neither, the
    // reference is described as the best value.
    if (summary.reference_is_known_minimum) {
        reference = " of the known minimum ";
    } else if (summary.reference_is_target) {
        reference = " of the target ";
    }
    line << "Success: within " << summary.tolerance << reference << summary.reference;
    lines.push_back(line.str());
    if (!summary.curves.methods.empty()) {
        add_targets_line(lines, summary);
    }
    for (const method_summary& method : summary.methods) {
        add_method_lines(lines, method);
        // Curves are matched to their method by its kind, not by position, so the two lists may
        // differ in order or length. A method without curves simply gets no such line.
        for (const method_curves& curves : summary.curves.methods) {
            if (curves.method == method.method) {
                add_curves_line(lines, curves);
            }
        }
    }
    return lines;
}

}  // namespace lumora
