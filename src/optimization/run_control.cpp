#include "optimization/run_control.h"

#include <limits>

namespace lumora {

std::string_view run_end_text(run_end reason) {
    switch (reason) {
        case run_end::gradient_small:
            return "Gradient small";
        case run_end::step_too_short:
            return "Step shorter than the minimal distance";
        case run_end::iteration_bound:
            return "Iteration bound reached";
        case run_end::trials_used_up:
            return "Unsuccessful trials used up";
        case run_end::stop_requested:
            return "Stopped";
        case run_end::memory_limit:
            return "Memory limit reached";
        case run_end::method_finished:
            break;
    }
    return "Finished";
}

std::string_view run_end_identifier(run_end reason) {
    switch (reason) {
        case run_end::gradient_small:
            return "gradient_small";
        case run_end::step_too_short:
            return "step_too_short";
        case run_end::iteration_bound:
            return "iteration_bound";
        case run_end::trials_used_up:
            return "trials_used_up";
        case run_end::stop_requested:
            return "stop_requested";
        case run_end::memory_limit:
            return "memory_limit";
        case run_end::method_finished:
            break;
    }
    return "method_finished";
}

std::string grouped_count(std::uint64_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

namespace {

std::string counted(std::uint64_t count, std::string_view singular, std::string_view plural) {
    return grouped_count(count) + " " + std::string(count == 1 ? singular : plural);
}

}  // namespace

std::string run_end_message(const run_summary& summary) {
    std::string message(run_end_text(summary.reason));
    message += " after " + counted(summary.steps, "step", "steps");
    if (summary.reason != run_end::stop_requested) {
        message += ", " + counted(summary.evaluations, "evaluation", "evaluations");
    }
    return message + ".";
}

std::size_t memory_limit_from_mib(std::uint64_t mib) {
    constexpr std::size_t largest = std::numeric_limits<std::size_t>::max();
    constexpr std::size_t mib_bytes = std::size_t{1} << 20U;
    return mib > largest / mib_bytes ? largest : static_cast<std::size_t>(mib) * mib_bytes;
}

}  // namespace lumora
