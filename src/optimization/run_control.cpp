/*
 * Turns the outcome of a run into words and a memory limit into bytes. Both name lookups go
 * through one constant table, searched by reason, so a reason's text and identifier sit in the
 * same row. The status line is built from that text plus grouped counts. Nothing here keeps state
 * between calls.
 */
#include "optimization/run_control.h"

#include <array>
#include <limits>

namespace lumora {

namespace {

// Every reason with its identifier (for the JSON summary) and its text (for the status line).
struct run_end_names {
    run_end reason;
    std::string_view identifier;
    std::string_view text;
};

// Rows are found by reason, so their order is free except for the last. The size must equal the
// number of rows: a larger one would leave an empty row at the end, which would become the
// fallback.
constexpr std::array<run_end_names, 13> run_end_table{{
    {run_end::gradient_small, "gradient_small", "Gradient small"},
    {run_end::step_too_short, "step_too_short", "Step shorter than the minimal distance"},
    {run_end::iteration_bound, "iteration_bound", "Iteration bound reached"},
    {run_end::trials_used_up, "trials_used_up", "Unsuccessful trials used up"},
    {run_end::simplex_converged, "simplex_converged", "Simplex converged"},
    {run_end::evaluation_bound, "evaluation_bound", "Evaluation bound reached"},
    {run_end::line_search_failed, "line_search_failed", "Line search failed"},
    {run_end::not_finite, "not_finite", "Gradient not finite"},
    {run_end::stop_requested, "stop_requested", "Stopped"},
    {run_end::memory_limit, "memory_limit", "Memory limit reached"},
    {run_end::out_of_memory, "out_of_memory", "Out of memory"},
    {run_end::evaluation_budget, "evaluation_budget", "Evaluation budget reached"},
    // Last: the names of a value outside the enumeration.
    {run_end::method_finished, "method_finished", "Finished"},
}};

const run_end_names& names_of(run_end reason) {
    for (const run_end_names& names : run_end_table) {
        if (names.reason == reason) {
            return names;
        }
    }
    return run_end_table.back();
}

}  // namespace

std::string_view run_end_text(run_end reason) {
    return names_of(reason).text;
}

std::string_view run_end_identifier(run_end reason) {
    return names_of(reason).identifier;
}

std::string grouped_count(std::uint64_t count) {
    std::string digits = std::to_string(count);
    // Works from the right, so an insertion shifts only digits already grouped: 1234567 becomes
    // 1234,567 (at = 7), then 1,234,567 (at = 4). Stopping at 3 keeps 123 free of a leading comma.
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

namespace {

// Zero takes the plural: "0 steps".
std::string counted(std::uint64_t count, std::string_view singular, std::string_view plural) {
    return grouped_count(count) + " " + std::string(count == 1 ? singular : plural);
}

}  // namespace

std::string run_end_message(const run_summary& summary) {
    std::string message(run_end_text(summary.reason));
    message += " after " + counted(summary.steps, "step", "steps");
    if (summary.reason != run_end::stop_requested && summary.reason != run_end::out_of_memory) {
        message += ", " + counted(summary.evaluations, "evaluation", "evaluations");
    }
    return message + ".";
}

std::size_t memory_limit_from_mib(std::uint64_t mib) {
    constexpr std::size_t largest = std::numeric_limits<std::size_t>::max();
    constexpr std::size_t mib_bytes = std::size_t{1} << 20U;
    // Compares by division because the product itself could wrap. A value that passes also fits
    // std::size_t, so the cast loses nothing.
    return mib > largest / mib_bytes ? largest : static_cast<std::size_t>(mib) * mib_bytes;
}

}  // namespace lumora
