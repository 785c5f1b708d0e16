/*
 * Stores evaluation counts as the values of a step series and reads them back by binary search, so
 * that a chart's samples can be placed by evaluations instead of steps.
 */
#include "presentation/chart_x.h"

#include <algorithm>

#include "support/checked_conversion.h"

namespace lumora {

void evaluation_counts::add(std::uint64_t step, std::uint64_t evaluations) {
    const auto count = static_cast<double>(evaluations);
    // step + 1 is the number of steps including step 0, whose count is fixed at 0.
    counts_.extend(step + 1, [count](std::uint64_t kept) { return kept == 0 ? 0.0 : count; });
}

std::uint64_t evaluation_counts::at(std::uint64_t step) const {
    const std::vector<step_sample>& kept = counts_.samples();
    // The first kept step after step; the one before it is the count at step.
    const auto after = std::upper_bound(
        kept.begin(), kept.end(), step,
        [](std::uint64_t wanted, const step_sample& sample) { return wanted < sample.step; });
    if (after == kept.begin()) {
        return 0;
    }
    // With steps 0, 4 and 8 kept, asking for step 6 finds 8 as after and returns the count of 4.
    return truncate_to_uint64(std::prev(after)->value);
}

std::vector<std::uint64_t> chart_positions(std::span<const step_sample> samples,
                                           const evaluation_counts* counts, chart_x axis) {
    std::vector<std::uint64_t> positions;
    positions.reserve(samples.size());
    const bool by_evaluations = axis == chart_x::evaluations && counts != nullptr;
    for (const step_sample& sample : samples) {
        positions.push_back(by_evaluations ? counts->at(sample.step) : sample.step);
    }
    return positions;
}

}  // namespace lumora
