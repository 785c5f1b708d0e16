/*
 * Describes how a run went, as lines of text to stand after its results report. The method, start
 * point, counts, time and reason for ending come from the run, while the sense (maximize or
 * minimize) and the values searched for the best step come from the convergence chart. The chart
 * must therefore belong to the same run. results_with_details then joins the lines to a report.
 */
#include "presentation/run_details.h"

#include <chrono>
#include <cmath>
#include <locale>
#include <optional>
#include <sstream>

#include "optimization/method_kind.h"
#include "optimization/run_control.h"
#include "presentation/results_report.h"

namespace lumora {

namespace {

// A number as the results block writes it: default stream formatting, classic locale.
std::string number_text(double value) {
    // Six significant digits, so 1234567 reads 1.23457e+06.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

std::string seconds_text(std::chrono::steady_clock::duration elapsed) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    // With fixed notation the precision counts decimals, not significant digits: 1.5 seconds reads
    // "1.500 s".
    text.setf(std::ios::fixed);
    text.precision(3);
    text << std::chrono::duration<double>(elapsed).count() << " s";
    return text.str();
}

// Whether value a is better than b in the run's sense; values that are not finite never are.
bool better(double a, double b, bool maximize) {
    // The order of the two checks matters: a is tested first, so of two values that are not finite
    // neither is better, while a finite a beats a NaN or infinite b. The comparison is strict, so
    // equal values are not better either.
    if (!std::isfinite(a)) {
        return false;
    }
    if (!std::isfinite(b)) {
        return true;
    }
    return maximize ? a > b : a < b;
}

// The method as the details name it, with the sense it seeks.
std::string method_description(method_kind kind, bool maximize) {
    const std::string sense = maximize ? " (Max)" : " (Min)";
    switch (kind) {
        case method_kind::cauchy:
            // This text already names the sense, so it is returned without the suffix.
            return maximize ? "Cauchy, steepest ascent (Max)" : "Cauchy, steepest descent (Min)";
        case method_kind::random:
            return "random search" + sense;
        case method_kind::gradient:
            return (maximize ? "gradient ascent" : "gradient descent") + sense;
        case method_kind::steepest:
            return (maximize ? "steepest ascent" : "steepest descent") +
                   std::string(", exact line search") + sense;
        case method_kind::newton:
            return "Newton's method" + sense;
        case method_kind::bfgs:
            return "BFGS" + sense;
        case method_kind::nelder_mead:
            return "Nelder-Mead" + sense;
    }
    return std::string(method_name(kind)) + sense;
}

}  // namespace

std::vector<std::string> run_details_lines(const optimization_run& result,
                                           const convergence_chart& chart) {
    const bool maximize = chart.maximize();
    const std::string method = method_description(result.kind(), maximize);
    const run_summary& summary = result.summary;
    std::vector<std::string> lines;
    lines.emplace_back("Run details:");
    lines.push_back("Method: " + method);
    if (!result.approximations().empty()) {
        lines.push_back(vector_text("Start point: ", result.approximations().point(0)));
    }
    lines.push_back("Steps: " + grouped_count(summary.steps) +
                    ", evaluations: " + grouped_count(summary.evaluations) +
                    ", time: " + seconds_text(summary.elapsed));
    lines.push_back("End: " + std::string(run_end_text(summary.reason)));

    // The best of the kept samples; the first of equals, as the best-so-far line keeps it.
    std::optional<step_sample> best;
    for (const step_sample& sample : chart.values().samples()) {
        // Until a best exists, any finite sample is taken. When minimizing, the values NaN, 3, 1,
        // 1 select the 3, then the first 1; the second 1 is not strictly better and leaves the
        // step as it is.
        if (!best ? std::isfinite(sample.value) : better(sample.value, best->value, maximize)) {
            best = sample;
        }
    }
    if (!best) {
        lines.emplace_back("Best on the path: no finite value");
        return lines;
    }
    std::string best_line =
        "Best on the path: " + number_text(best->value) + " at step " + grouped_count(best->step);
    const std::vector<step_sample>& samples = chart.values().samples();
    // The remark appears only when the path ended on a worse value than its best: minimizing over
    // 5, 2, 3 gives 2 with ", below the end", while a last value equal to the best adds nothing.
    if (!samples.empty() && better(best->value, samples.back().value, maximize)) {
        best_line += maximize ? ", above the end" : ", below the end";
    }
    lines.push_back(best_line);
    return lines;
}

std::string results_with_details(const std::string& report,
                                 const std::vector<std::string>& details) {
    // A report that already ends its last line, as write_results_report does, gets a blank line
    // before the details.
    std::string text = report + "\n";
    for (const std::string& line : details) {
        text += line + "\n";
    }
    return text;
}

}  // namespace lumora
