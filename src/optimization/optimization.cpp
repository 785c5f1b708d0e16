#include "optimization/optimization.h"

#include <limits>
#include <utility>

#include "numeric/random_source.h"

namespace lumora {

int greater(double a, double b) {
    return a > b ? 1 : 0;
}

int not_greater(double a, double b) {
    return a > b ? 0 : 1;
}

std::int32_t saturating_increment(std::int32_t count) {
    return count == std::numeric_limits<std::int32_t>::max() ? count : count + 1;
}

optimization::optimization(std::unique_ptr<function> objective_function,
                           const RealVector& first_corner, const RealVector& second_corner,
                           const RealVector& initial_point, bool maximize)
    : is_better(maximize ? greater : not_greater),
      rectangle{first_corner, second_corner},
      start_point(initial_point),
      objective(std::move(objective_function)) {
    // Each coordinate is checked against both corners, so their order does not matter; the
    // comparisons are strict, so a point on a face counts as inside.
    for (std::size_t i = 0; i < rectangle[0].size(); ++i) {
        if (start_point[i] < rectangle[0][i] && start_point[i] < rectangle[1][i]) {
            start_point = uniform_point(rectangle[0], rectangle[1]);
        }
        if (start_point[i] > rectangle[0][i] && start_point[i] > rectangle[1][i]) {
            start_point = uniform_point(rectangle[0], rectangle[1]);
        }
    }
}

RealVector optimization::run() {
    approximations.clear();
    RealVector current = start_point;
    approximations.push_back(current);
    RealVector result = next_approximation(current);
    approximations.push_back(result);
    while (should_continue()) {
        current = result;
        result = next_approximation(current);
        approximations.push_back(result);
        iteration_count = saturating_increment(iteration_count);
    }
    return result;
}

RealVector optimization::lower_bounds() const {
    RealVector lo;
    lo.reserve(rectangle[0].size());
    for (std::size_t i = 0; i < rectangle[0].size(); ++i) {
        lo.push_back(rectangle[1][i] < rectangle[0][i] ? rectangle[1][i] : rectangle[0][i]);
    }
    return lo;
}

RealVector optimization::upper_bounds() const {
    RealVector hi;
    hi.reserve(rectangle[0].size());
    for (std::size_t i = 0; i < rectangle[0].size(); ++i) {
        hi.push_back(rectangle[0][i] > rectangle[1][i] ? rectangle[0][i] : rectangle[1][i]);
    }
    return hi;
}

}  // namespace lumora
