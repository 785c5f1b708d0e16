#include "presentation/growing_chart.h"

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
    const std::size_t before = chart_.values().count();
    take_in(path, unchanging_count(path.size()));
    return chart_.values().count() != before;
}

convergence_chart growing_chart::finish(const path_store& path) && {
    take_in(path, path.size());
    return std::move(chart_);
}

void growing_chart::take_in(const path_store& path, std::size_t count) {
    chart_.extend(count, [this, &path](std::uint64_t step) {
        return objective_->value(path.point(static_cast<std::size_t>(step)));
    });
}

}  // namespace lumora
