#include "presentation/growing_chart.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace lumora {

namespace {

// The approximations of a path of this published count that its writer can no longer change.
constexpr std::size_t unchanging_count(std::size_t published) {
    return published > 2 ? published - 2 : 0;
}

}  // namespace

growing_chart::growing_chart(convergence_chart chart, std::unique_ptr<function> objective)
    : chart_(std::move(chart)), objective_(std::move(objective)) {}

bool growing_chart::follow(const path_store& path) {
    const step_values& values = chart_.values();
    const std::uint64_t before = values.count();
    // The stride at the new count is at least the current one, so the new steps that are kept
    // number evaluations_per_follow at most, and the path's last step.
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - before;
    const std::uint64_t reach = values.stride() > room / evaluations_per_follow
                                    ? std::numeric_limits<std::uint64_t>::max()
                                    : before + evaluations_per_follow * values.stride();
    take_in(path, std::min<std::uint64_t>(unchanging_count(path.size()), reach));
    return values.count() != before;
}

convergence_chart growing_chart::finish(const path_store& path) && {
    take_in(path, path.size());
    return std::move(chart_);
}

void growing_chart::take_in(const path_store& path, std::uint64_t count) {
    chart_.extend(count, [this, &path](std::uint64_t step) {
        return objective_->value(path.point(static_cast<std::size_t>(step)));
    });
}

}  // namespace lumora
