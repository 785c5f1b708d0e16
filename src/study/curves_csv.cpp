/*
 * Flattens each method's curves into a table with one value per row, so that every kind of curve
 * shares the same five columns. Shares are worked out here against the method's number of runs,
 * while the ECDF steps and average runtimes come ready from the curves' own functions.
 */
#include "study/curves_csv.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace lumora {

namespace {

std::string number_text(double x) {
    if (std::isinf(x)) {
        return x > 0 ? "inf" : "-inf";
    }
    if (std::isnan(x)) {
        return "nan";
    }
    char buffer[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // whatever the locale; that is at most 24 characters, so 32 are enough. It writes no
    // terminator, hence the end pointer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    return {buffer, result.ptr};
}

void add_row(std::string& text, std::string_view method, std::string_view kind,
             const std::optional<std::uint64_t>& evaluations, const std::optional<double>& delta,
             double value) {
    text.append(method).append(",").append(kind).append(",");
    // An absent value leaves its cell empty but keeps the comma, so the columns stay aligned.
    if (evaluations) {
        text += std::to_string(*evaluations);
    }
    text += ",";
    if (delta) {
        text += number_text(*delta);
    }
    text.append(",").append(number_text(value)).append("\n");
}

double share(std::uint64_t part, std::uint64_t whole) {
    // No runs give 0 instead of the NaN of 0 / 0; 3 of 4 runs give 0.75.
    return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace

std::string curves_csv(const runtime_curves& curves) {
    std::string text = "method,kind,evaluations,delta_f,value\n";
    for (const method_curves& method : curves.methods) {
        const std::string_view name = study_method_identifier(method.method);
        for (const curve_step& step : ecdf_steps(method)) {
            add_row(text, name, "ecdf", step.evaluations, std::nullopt, step.fraction);
        }
        for (std::size_t k = 0; k < target_count; ++k) {
            // A target without an average runtime is written as "inf".
            add_row(text, name, "art", std::nullopt, target_delta(k),
                    method.average_runtime(k).value_or(std::numeric_limits<double>::infinity()));
        }
        for (std::size_t k = 0; k < target_count; ++k) {
            add_row(text, name, "success", std::nullopt, target_delta(k),
                    share(method.successes[k], method.runs));
        }
        for (std::size_t b = 0; b < fixed_budgets.size(); ++b) {
            for (std::size_t k = 0; k < target_count; ++k) {
                add_row(text, name, "fixed_budget", fixed_budgets[b], target_delta(k),
                        share(method.at_budget[b][k], method.runs));
            }
        }
        // These shares come from the row after the last fixed budget, which has no evaluations
        // figure to print.
        for (std::size_t k = 0; k < target_count; ++k) {
            add_row(text, name, "final", std::nullopt, target_delta(k),
                    share(method.at_budget[fixed_budgets.size()][k], method.runs));
        }
    }
    return text;
}

}  // namespace lumora
