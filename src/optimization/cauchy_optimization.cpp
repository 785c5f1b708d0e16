#include "optimization/cauchy_optimization.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <utility>

#include "numeric/objective_functions.h"
#include "numeric/same_bits.h"

namespace lumora {

namespace {

constexpr double epsilon = 2.220446049250313e-16;  // 2^-52

bool is_usable_direction(double di) {
    return di > epsilon || di < -epsilon;
}

// The Euclidean distance of a and b: norm(a - b), without a vector for the difference.
double distance(std::span<const double> a, std::span<const double> b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double difference = a[i] - b[i];
        sum += difference * difference;
    }
    return std::sqrt(sum);
}

// Whether x + t d lies in [lo, hi] in every coordinate but `skipped`, both ends included.
bool stays_in_other_coordinates(const RealVector& x, const RealVector& d, const RealVector& lo,
                                const RealVector& hi, std::size_t skipped, double t) {
    for (std::size_t j = 0; j < hi.size(); ++j) {
        if (j == skipped) {
            continue;
        }
        const double component = x[j] + t * d[j];
        if (!(component >= lo[j] && component <= hi[j])) {
            return false;
        }
    }
    return true;
}

// Scans the faces of each coordinate, upper then lower, and keeps the first two parameters at
// which the line meets a face within the other coordinates' bounds. Returns how many it found.
int scan_face_crossings(const RealVector& x, const RealVector& d, const RealVector& lo,
                        const RealVector& hi, std::array<double, 2>& T) {
    int k = 0;
    for (std::size_t i = 0; i < hi.size(); ++i) {
        if (k == 2) {
            break;
        }
        if (!is_usable_direction(d[i])) {
            continue;
        }
        const double t_upper = (hi[i] - x[i]) / d[i];
        if (stays_in_other_coordinates(x, d, lo, hi, i, t_upper)) {
            T[k++] = t_upper;
        }
        if (k == 2) {
            break;
        }
        const double t_lower = (lo[i] - x[i]) / d[i];
        if (stays_in_other_coordinates(x, d, lo, hi, i, t_lower)) {
            T[k++] = t_lower;
        }
    }
    return k;
}

// The standard slab rule: the line's parameter interval inside every slab lo[i] <= x[i] + t d[i]
// <= hi[i], widened to contain 0 so that the search never runs behind the point.
line_crossings slab_crossings(const RealVector& x, const RealVector& d, const RealVector& lo,
                              const RealVector& hi) {
    bool any_slab = false;
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    line_crossings c{-unbounded, unbounded};
    for (std::size_t i = 0; i < hi.size(); ++i) {
        if (!is_usable_direction(d[i])) {
            continue;
        }
        const double t_lower = (lo[i] - x[i]) / d[i];
        const double t_upper = (hi[i] - x[i]) / d[i];
        const double near = t_upper < t_lower ? t_upper : t_lower;
        const double far = t_upper < t_lower ? t_lower : t_upper;
        if (near > c.T0) {
            c.T0 = near;
        }
        if (far < c.T1) {
            c.T1 = far;
        }
        any_slab = true;
    }
    if (!any_slab) {
        return {};
    }
    if (c.T0 > 0.0) {
        c.T0 = 0.0;
    }
    if (c.T1 < 0.0) {
        c.T1 = 0.0;
    }
    return c;
}

// x + d s, component by component as a step computes its line's points.
RealVector line_point(const RealVector& x, const RealVector& d, double s) {
    RealVector point;
    point.reserve(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        point.push_back(x[i] + d[i] * s);
    }
    return point;
}

}  // namespace

line_crossings find_line_crossings(const RealVector& x, const RealVector& d, const RealVector& lo,
                                   const RealVector& hi) {
    std::array<double, 2> T{0.0, 0.0};
    const int k = scan_face_crossings(x, d, lo, hi, T);
    if (T[0] > T[1]) {
        std::swap(T[0], T[1]);
    }
    // An edge or corner crossed by the line is met once per face, and rounding can hide a
    // face: then the scan's two parameters do not bracket the point, and the slab rule decides.
    if (k == 2 && T[0] <= 0.0 && 0.0 <= T[1]) {
        return {T[0], T[1]};
    }
    return slab_crossings(x, d, lo, hi);
}

std::int32_t step_limit_divisor(std::size_t N) {
    const auto r = static_cast<unsigned>(N % 32);
    return std::bit_cast<std::int32_t>(2U << r);
}

double step_limit(const RealVector& lo, const RealVector& hi, std::size_t N, double min_distance) {
    double S = 0.0;
    for (std::size_t i = 0; i < hi.size(); ++i) {
        S += hi[i] - lo[i];
    }
    const double m = std::fabs(S / static_cast<double>(lo.size()));
    const std::int32_t D = step_limit_divisor(N);
    double limit = m / static_cast<double>(D);
    if (10.0 * min_distance > limit) {
        limit = 10.0 * min_distance;
    }
    return limit;
}

search_interval find_search_interval(const line_crossings& crossing, double step_limit,
                                     bool forward) {
    search_interval interval;
    if (forward) {
        interval.a = 0.0;
        interval.b = crossing.T1;
        if (step_limit < crossing.T1) {
            interval.b = step_limit;
        }
    } else {
        interval.b = 0.0;
        interval.a = crossing.T0;
        if (step_limit < -crossing.T0) {
            interval.a = -step_limit;
        }
    }
    return interval;
}

double golden_section_search(const std::function<double(double)>& phi, search_interval interval,
                             double min_distance, comparison is_better) {
    const double sqrt5 = std::sqrt(5.0);
    const double c1 = (3.0 - sqrt5) * 0.5;
    const double c2 = (sqrt5 - 1.0) * 0.5;

    double a = interval.a;
    double b = interval.b;
    const double W = b - a;
    double lambda = a + c1 * W;
    double mu = a + c2 * W;
    double f_lambda = phi(lambda);
    double f_mu = phi(mu);
    // The interval must also stay non-empty: a negative min_distance would otherwise never
    // end the search once lambda and mu meet.
    while (mu - lambda > min_distance && mu - lambda > 0.0) {
        if (is_better(f_lambda, f_mu) == 1) {
            b = mu;
            mu = lambda;
            f_mu = f_lambda;
            lambda = a + c1 * (b - a);
            f_lambda = phi(lambda);
        } else {
            a = lambda;
            lambda = mu;
            f_lambda = f_mu;
            mu = a + c2 * (b - a);
            f_mu = phi(mu);
        }
    }
    return is_better(f_lambda, f_mu) == 1 ? lambda : mu;
}

const RealVector& Cauchy_optimization::gradient_at(std::span<const double> x) {
    const bool memo_holds = std::exchange(last_gradient_.holds, false);
    // Only within the same step of the same run: a memo left by an earlier run was found on a
    // longer path than the first step of a run sees.
    if (memo_holds && last_gradient_.approximation_count == approximations.size() &&
        same_bits(last_gradient_.at.components(), x)) {
        return last_gradient_.gradient;
    }
    return step_.gradient.at(evaluated(), x);
}

RealVector Cauchy_optimization::next_approximation(const RealVector& x) {
    // Direction: the unit vector of steepest ascent, for both maximum and minimum.
    const RealVector& g = gradient_at(x.components());
    const double g_length = norm(g);
    if (g_length == 0.0) {
        // A flat point has no direction of ascent: the step stays where it is, and the run then
        // ends there on the gradient test.
        return x;
    }
    RealVector& d = step_.direction;
    d.clear();
    for (const double component : g) {
        d.push_back(component / g_length);
    }

    RealVector& lo = step_.lo;
    RealVector& hi = step_.hi;
    find_bounds(lo, hi);
    const line_crossings crossing = find_line_crossings(x, d, lo, hi);
    const double limit = step_limit(lo, hi, approximations.size(), parameters.min_distance);
    // Forward along d for a maximum, backward for a minimum.
    const search_interval interval = find_search_interval(crossing, limit, seeks_maximum());
    // The line's points x + d * s, component by component as the vector sum gives them, in
    // one buffer that every evaluation of the search reuses. The lambda captures two pointers,
    // which the search's std::function keeps in its own storage instead of on the heap.
    step_.on_line.assign(x.components());
    step_records* const log = step_log();
    if (log != nullptr) {
        log->set_look(step_look::line_search);
        log->set_ends(line_point(x, d, interval.a).components(),
                      line_point(x, d, interval.b).components());
    }
    const auto line_value = [this, &x, log](double s) {
        RealVector& on_line = step_.on_line;
        for (std::size_t i = 0; i < on_line.size(); ++i) {
            on_line[i] = x[i] + step_.direction[i] * s;
        }
        if (log != nullptr) {
            log->add_point(on_line.components());
        }
        return evaluated().value_at(on_line.components());
    };
    const double t =
        golden_section_search(line_value, interval, parameters.min_distance, is_better);

    // x + d * t, the one vector a step allocates.
    RealVector next;
    next.reserve(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        next.push_back(x[i] + d[i] * t);
    }
    return next;
}

bool Cauchy_optimization::should_continue() {
    const std::span<const double> p = approximations[approximations.size() - 1];
    const std::span<const double> q = approximations[approximations.size() - 2];
    const RealVector& g = step_.gradient.at(evaluated(), p);
    const double gradient_length = norm(g);
    last_gradient_.holds = true;
    last_gradient_.approximation_count = approximations.size();
    last_gradient_.at.assign(p);
    last_gradient_.gradient = g;
    if (!(gradient_length > parameters.gradient_tolerance)) {
        record_stop(run_end::gradient_small);
        return false;
    }
    if (!(distance(p, q) > parameters.min_distance)) {
        record_stop(run_end::step_too_short);
        return false;
    }
    if (!(iteration_count < parameters.max_iterations)) {
        record_stop(run_end::iteration_bound);
        return false;
    }
    return true;
}

}  // namespace lumora
