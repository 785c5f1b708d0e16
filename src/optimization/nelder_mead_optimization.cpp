/*
 * Minimises by moving a simplex of n + 1 points, with no gradient asked for. next_approximation
 * builds the simplex on a run's first step, lets iterate change it and sorts it, so that simplex_
 * and values_ stay parallel and best first; should_continue then tests that same state against the
 * bounds and tolerances. Objective values come through value, which counts them, negates them for
 * a maximum and gives nothing once the bound is reached. That nothing travels up through shrink
 * and iterate as false, and next_approximation then puts the saved simplex back.
 */
#include "optimization/nelder_mead_optimization.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <optional>
#include <utility>

namespace lumora {

namespace {

constexpr double rho = 1.0;    // reflection
constexpr double chi = 2.0;    // expansion
constexpr double psi = 0.5;    // contraction
constexpr double sigma = 0.5;  // shrink
constexpr double relative_change = 0.05;
constexpr double change_at_zero = 0.00025;

// a x + b y, coordinate by coordinate, cut back into the box.
RealVector combined(double a, const RealVector& x, double b, const RealVector& y,
                    const box_bounds& box) {
    RealVector z;
    z.reserve(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        z.push_back(a * x[i] + b * y[i]);
    }
    return clamped(z, box);
}

// The larger of a and b, or not a number when either is not one.
double max_or_nan(double a, double b) {
    // A bare a > b is false when a is not a number and would return b, losing it. Here it sticks
    // to the spread, and the <= test in converged then fails.
    if (std::isnan(a) || std::isnan(b)) {
        return std::nan("");
    }
    return a > b ? a : b;
}

}  // namespace

std::int64_t nelder_mead_optimization::bound() const {
    // The size less one is n once the simplex is built. An empty simplex counts as n = 1, since
    // its unsigned size less one would wrap around.
    return 200 * static_cast<std::int64_t>(simplex_.empty() ? 1 : simplex_.size() - 1);
}

std::optional<double> nelder_mead_optimization::value(const RealVector& x) {
    if (!(evaluations_ < bound())) {
        return std::nullopt;
    }
    ++evaluations_;
    const double f = evaluated().value(x);
    return seeks_maximum() ? -f : f;
}

void nelder_mead_optimization::start_simplex(const RealVector& x, const box_bounds& box) {
    simplex_.clear();
    values_.clear();
    iterations_ = 1;
    evaluations_ = 0;
    // All vertices are pushed before the first value is asked for, because value checks bound, and
    // bound reads n from the size of simplex_.
    simplex_.push_back(clamped(x, box));
    for (std::size_t k = 0; k < x.size(); ++k) {
        RealVector vertex = simplex_.front();
        // The offset scales with the coordinate, 2 becoming 2.1 and -2 becoming -2.1. A zero would
        // not move under a factor, hence the fixed value.
        vertex[k] = vertex[k] != 0.0 ? (1.0 + relative_change) * vertex[k] : change_at_zero;
        simplex_.push_back(clamped(vertex, box));
    }
    // 200 n evaluations always cover the first simplex's n + 1.
    for (const RealVector& vertex : simplex_) {
        values_.push_back(value(vertex).value_or(std::nan("")));
    }
    sort_simplex();
}

void nelder_mead_optimization::sort_simplex() {
    std::vector<std::size_t> order(simplex_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Ties keep their order; values that are not numbers go last.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        // The explicit test keeps this a strict weak ordering, as stable_sort requires: with <
        // alone, a NaN would tie with every number.
        const double fa = values_[a];
        const double fb = values_[b];
        return fa < fb || (!std::isnan(fa) && std::isnan(fb));
    });
    std::vector<RealVector> simplex;
    std::vector<double> values;
    for (const std::size_t i : order) {
        simplex.push_back(simplex_[i]);
        values.push_back(values_[i]);
    }
    simplex_ = std::move(simplex);
    values_ = std::move(values);
}

// Measures the other vertices against the best one, so it needs the sorted order. A NaN in a
// coordinate or value, or from the difference of two equal infinities, makes the spread NaN and
// the answer false.
bool nelder_mead_optimization::converged() const {
    double x_spread = 0.0;
    double f_spread = 0.0;
    for (std::size_t j = 1; j < simplex_.size(); ++j) {
        for (std::size_t k = 0; k < simplex_[j].size(); ++k) {
            x_spread = max_or_nan(x_spread, std::fabs(simplex_[j][k] - simplex_[0][k]));
        }
        f_spread = max_or_nan(f_spread, std::fabs(values_[0] - values_[j]));
    }
    return x_spread <= parameters.x_tolerance && f_spread <= parameters.f_tolerance;
}

// Halves each vertex's distance to the best: with the best at 2, a vertex at 6 moves to 4. The
// best vertex keeps its place and value, so a full shrink costs n evaluations. On false, one
// vertex has already moved without a matching value, so the caller must restore both vectors.
bool nelder_mead_optimization::shrink(const box_bounds& box) {
    for (std::size_t j = 1; j < simplex_.size(); ++j) {
        RealVector vertex;
        for (std::size_t k = 0; k < simplex_[j].size(); ++k) {
            vertex.push_back(simplex_[0][k] + sigma * (simplex_[j][k] - simplex_[0][k]));
        }
        simplex_[j] = clamped(vertex, box);
        const std::optional<double> f = value(simplex_[j]);
        if (!f) {
            return false;
        }
        values_[j] = *f;
    }
    return true;
}

bool nelder_mead_optimization::iterate(const box_bounds& box) {
    const std::size_t n = simplex_.size() - 1;
    // The centroid of all vertices but the worst.
    RealVector centroid = simplex_[0];
    for (std::size_t j = 1; j < n; ++j) {
        for (std::size_t k = 0; k < centroid.size(); ++k) {
            centroid[k] += simplex_[j][k];
        }
    }
    centroid = centroid / static_cast<double>(n);
    const RealVector worst = simplex_[n];
    const auto replace_worst = [&](RealVector vertex, double f) {
        simplex_[n] = std::move(vertex);
        values_[n] = f;
        return true;
    };

    // With centroid 3 and worst vertex 1 in one coordinate, reflection gives 2 * 3 - 1 = 5,
    // expansion 3 * 3 - 2 * 1 = 7, outside contraction 1.5 * 3 - 0.5 * 1 = 4 and inside
    // contraction 0.5 * 3 + 0.5 * 1 = 2, before the cut to the box.
    RealVector reflected = combined(1.0 + rho, centroid, -rho, worst, box);
    const std::optional<double> f_reflected = value(reflected);
    if (!f_reflected) {
        return false;
    }
    if (*f_reflected < values_[0]) {
        RealVector expanded = combined(1.0 + rho * chi, centroid, -rho * chi, worst, box);
        const std::optional<double> f_expanded = value(expanded);
        if (!f_expanded) {
            return false;
        }
        if (*f_expanded < *f_reflected) {
            return replace_worst(std::move(expanded), *f_expanded);
        }
        return replace_worst(std::move(reflected), *f_reflected);
    }
    // Beating the second worst is enough: the new point is then not the worst of the next simplex,
    // so the next reflection starts from another vertex. With n = 1 this repeats the test against
    // the best value, which has just failed, and leads on to a contraction.
    if (*f_reflected < values_[n - 1]) {
        return replace_worst(std::move(reflected), *f_reflected);
    }
    if (*f_reflected < values_[n]) {
        RealVector outside = combined(1.0 + psi * rho, centroid, -psi * rho, worst, box);
        const std::optional<double> f_outside = value(outside);
        if (!f_outside) {
            return false;
        }
        if (*f_outside <= *f_reflected) {
            return replace_worst(std::move(outside), *f_outside);
        }
    } else {
        // A reflected value that is not a number fails all three comparisons and lands here too.
        RealVector inside = combined(1.0 - psi, centroid, psi, worst, box);
        const std::optional<double> f_inside = value(inside);
        if (!f_inside) {
            return false;
        }
        if (*f_inside < values_[n]) {
            return replace_worst(std::move(inside), *f_inside);
        }
    }
    return shrink(box);
}

RealVector nelder_mead_optimization::next_approximation(const RealVector& x) {
    box_bounds box;
    find_bounds(box.lo, box.hi);
    // A run's first step finds only the start point stored, so a simplex left by an earlier run is
    // replaced here. Later steps go on from simplex_ and ignore x.
    if (approximations.size() == 1) {
        start_simplex(x, box);
    }
    // An iteration that would need an evaluation beyond the bound is not made: the simplex
    // stays as it was, and the step repeats the best vertex.
    const std::vector<RealVector> simplex = simplex_;
    const std::vector<double> values = values_;
    if (!iterate(box)) {
        simplex_ = simplex;
        values_ = values;
        // iterate gives false only when the evaluations are used up, so should_continue ends the
        // run right after this repeated point.
        return simplex_.front();
    }
    ++iterations_;
    sort_simplex();
    if (step_records* const log = step_log()) {
        log->set_look(step_look::simplex);
        for (const RealVector& vertex : simplex_) {
            log->add_point(vertex.components());
        }
    }
    return simplex_.front();
}

bool nelder_mead_optimization::should_continue() {
    // The bounds come before convergence, so a simplex that converges on its last allowed
    // evaluation is reported as stopped by the bound.
    if (!(evaluations_ < bound())) {
        record_stop(run_end::evaluation_bound);
        return false;
    }
    // The count starts at 1, so with n = 2 and a bound of 400 at most 399 iterations are made.
    if (!(iterations_ < bound())) {
        record_stop(run_end::iteration_bound);
        return false;
    }
    if (converged()) {
        record_stop(run_end::simplex_converged);
        return false;
    }
    return true;
}

}  // namespace lumora
