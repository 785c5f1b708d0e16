/*
 * Takes damped Newton steps inside a box. next_approximation forms the gradient and Hessian of the
 * objective, negated for a maximum, leaves out the coordinates held by a face, solves for a
 * direction through positive_definite_factor and backtracks along it, with the projected gradient
 * as a second choice. If both searches fail it returns x and sets stalled_, which should_continue
 * reads after testing the gradient at that point. The two must be called in turn, since stalled_
 * speaks of the latest step alone.
 */
#include "optimization/newton_optimization.h"

#include <cmath>
#include <cstddef>
#include <optional>

namespace lumora {

namespace {

constexpr double armijo_c1 = 1e-4;
constexpr int most_halvings = 60;

double hessian_step(double x) {
    // Grows with large coordinates, so -50 gives 0.005, and stays at 1e-4 near zero, where a
    // purely relative step would vanish and the Hessian's divisors with it.
    return 1e-4 * (std::fabs(x) > 1.0 ? std::fabs(x) : 1.0);
}

// A sub-matrix of A: rows and columns `kept`, in their order.
square_matrix restricted(const square_matrix& A, const std::vector<std::size_t>& kept) {
    square_matrix R(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        for (std::size_t j = 0; j < kept.size(); ++j) {
            R(i, j) = A(kept[i], kept[j]);
        }
    }
    return R;
}

}  // namespace

square_matrix finite_difference_hessian(const function& f, const RealVector& x,
                                        double& value_at_x) {
    const std::size_t n = x.size();
    square_matrix H(n);
    value_at_x = f.value(x);
    RealVector moved = x;
    const auto value_moved = [&](std::size_t i, double di, std::size_t j, double dj) {
        // With j equal to i, dj is ignored. Restoring from x below, instead of subtracting the
        // offsets, keeps rounding errors from building up in moved.
        moved[i] = x[i] + di;
        if (j != i) {
            moved[j] = x[j] + dj;
        }
        const double value = f.value(moved);
        moved[i] = x[i];
        moved[j] = x[j];
        return value;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const double h = hessian_step(x[i]);
        const double forward = value_moved(i, h, i, 0.0);
        const double backward = value_moved(i, -h, i, 0.0);
        // For f = x * x at 0, h is 1e-4 and both side values are 1e-8, giving 2e-8 / 1e-8 = 2.
        H(i, i) = (forward - 2.0 * value_at_x + backward) / (h * h);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double hi = hessian_step(x[i]);
        for (std::size_t j = i + 1; j < n; ++j) {
            const double hj = hessian_step(x[j]);
            const double pp = value_moved(i, hi, j, hj);
            const double pm = value_moved(i, hi, j, -hj);
            const double mp = value_moved(i, -hi, j, hj);
            const double mm = value_moved(i, -hi, j, -hj);
            // Terms in one variable alone cancel: f = x * y at the origin gives 4 hi hj / (4 hi
            // hj) = 1. Copying the entry keeps H exactly symmetric and saves four evaluations a
            // pair.
            H(i, j) = (pp - pm - mp + mm) / (4.0 * hi * hj);
            H(j, i) = H(i, j);
        }
    }
    return H;
}

shifted_cholesky positive_definite_factor(const square_matrix& A) {
    double largest = 0.0;
    for (std::size_t i = 0; i < A.size(); ++i) {
        if (std::fabs(A(i, i)) > largest) {
            largest = std::fabs(A(i, i));
        }
    }
    // A largest diagonal magnitude of 200 gives beta 0.2, so diag(-3, 200) is tried with shifts 0,
    // 0.2, 0.4, 0.8, 1.6 and 3.2, the first to lift -3 above zero. The floor matters for a zero
    // diagonal, where beta would be 0 and doubling would never leave it.
    const double beta = 1e-3 * largest > 1e-8 ? 1e-3 * largest : 1e-8;
    double shift = 0.0;
    // Doubling reaches any finite need; a matrix that is not a number never factors, and 1100
    // doublings leave the doubles.
    for (int attempt = 0; attempt < 1100; ++attempt) {
        square_matrix shifted = A;
        for (std::size_t i = 0; i < A.size(); ++i) {
            shifted(i, i) += shift;
        }
        if (std::optional<square_matrix> L = cholesky_factor(shifted)) {
            return {*std::move(L), shift};
        }
        shift = shift == 0.0 ? beta : 2.0 * shift;
    }
    // With the identity as factor the solve gives back its right-hand side, so the caller's
    // direction becomes -g.
    return {square_matrix::identity(A.size()), shift};
}

RealVector newton_optimization::next_approximation(const RealVector& x) {
    if (approximations.size() == 1) {
        // A gradient kept from an earlier run must not be taken for one of this run.
        gradient_.forget();
    }
    stalled_ = false;
    box_bounds box;
    find_bounds(box.lo, box.hi);
    // The method minimises the objective, or its negative for a maximum.
    const double sign = seeks_maximum() ? -1.0 : 1.0;
    const RealVector g = gradient_.at(evaluated(), x) * sign;
    double f_x = 0.0;
    const square_matrix H_f = finite_difference_hessian(evaluated(), x, f_x);
    const double phi_x = sign * f_x;

    std::vector<std::size_t> free;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!leaves_box(x, box, i, -g[i])) {
            free.push_back(i);
        }
    }
    square_matrix H = restricted(H_f, free);
    RealVector g_free;
    for (std::size_t k = 0; k < free.size(); ++k) {
        g_free.push_back(g[free[k]]);
        for (std::size_t l = 0; l < free.size(); ++l) {
            // The differences were taken of f itself, so the block needs the same sign as g before
            // it is factored.
            H(k, l) *= sign;
        }
    }
    const shifted_cholesky factor = positive_definite_factor(H);
    const RealVector p_free = cholesky_solve(factor.factor, g_free * -1.0);
    RealVector newton_direction = filled_vector(static_cast<std::int32_t>(x.size()), 0.0);
    for (std::size_t k = 0; k < free.size(); ++k) {
        newton_direction[free[k]] = p_free[k];
    }

    // Backtracking from the full step along p, each trial point cut back into the rectangle.
    step_records* const log = step_log();
    const auto backtrack = [&](const RealVector& p) -> std::optional<RealVector> {
        if (log != nullptr) {
            log->set_look(step_look::direction);
            log->set_ends(x.components(), (x + p).components());
        }
        double alpha = 1.0;
        for (int halving = 0; halving <= most_halvings; ++halving, alpha *= 0.5) {
            RealVector y = clamped(x + p * alpha, box);
            // The slope follows the move left after the cut, not p, since the cut can shorten or
            // turn it. A move that is zero or uphill is passed over without an evaluation, and the
            // loop header still halves alpha.
            const double slope = dot(g, y - x);
            if (!(slope < 0.0)) {
                continue;
            }
            // For f = x * x at x = 1 with p = -4, the trials are y = -3 (9 > 0.9992), y = -1 (1 >
            // 0.9996) and y = 0 (0 <= 0.9998), so alpha = 0.25 is taken. A value that is not a
            // number fails the test and leads to another halving.
            if (sign * evaluated().value(y) <= phi_x + armijo_c1 * slope) {
                return y;
            }
        }
        return std::nullopt;
    };
    if (std::optional<RealVector> next = backtrack(newton_direction)) {
        return *std::move(next);
    }
    if (std::optional<RealVector> next = backtrack(projected_gradient(g, x, box) * -1.0)) {
        return *std::move(next);
    }
    stalled_ = true;
    return x;
}

bool newton_optimization::should_continue() {
    const RealVector p = approximations.back();
    box_bounds box;
    find_bounds(box.lo, box.hi);
    const double sign = seeks_maximum() ? -1.0 : 1.0;
    const RealVector g = gradient_.at(evaluated(), p) * sign;
    // Tested before stalled_, so a step that found nothing better where the gradient is already
    // short enough ends with the gradient's reason, not as a failed line search.
    if (const std::optional<run_end> stop =
            gradient_stop(g, p, box, parameters.gradient_tolerance)) {
        record_stop(*stop);
        return false;
    }
    if (stalled_) {
        record_stop(run_end::line_search_failed);
        return false;
    }
    // run leaves the first step out of iteration_count, so from a count of 0 a bound of 1 allows
    // two steps.
    if (!(iteration_count < parameters.max_iterations)) {
        record_stop(run_end::iteration_bound);
        return false;
    }
    return true;
}

}  // namespace lumora
