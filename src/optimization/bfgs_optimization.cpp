#include "optimization/bfgs_optimization.h"

#include <cmath>
#include <cstddef>

namespace lumora {

namespace {

constexpr double wolfe_c1 = 1e-4;
constexpr double wolfe_c2 = 0.1;
constexpr int most_zoom_trials = 40;
constexpr int most_bracket_trials = 60;

// A trial step length with the values the search knows of it.
struct trial {
    double alpha = 0.0;
    double phi = 0.0;
    double slope = 0.0;  // phi'(alpha), known for the lower end of a zoom
};

// The minimiser of the quadratic through (lo, phi(lo)) with slope phi'(lo) and (hi, phi(hi)),
// kept at least a tenth of the interval from either end; the midpoint where the quadratic has
// no minimum there.
double interpolated(const trial& lo, const trial& hi) {
    const double delta = hi.alpha - lo.alpha;
    const double curvature = hi.phi - lo.phi - lo.slope * delta;
    const double midpoint = lo.alpha + 0.5 * delta;
    if (!(curvature > 0.0)) {
        return midpoint;
    }
    const double alpha = lo.alpha - lo.slope * delta * delta / (2.0 * curvature);
    const double margin = 0.1 * std::fabs(delta);
    const double low_end = (lo.alpha < hi.alpha ? lo.alpha : hi.alpha) + margin;
    const double high_end = (lo.alpha < hi.alpha ? hi.alpha : lo.alpha) - margin;
    if (!(alpha >= low_end && alpha <= high_end)) {
        return midpoint;
    }
    return alpha;
}

}  // namespace

RealVector bfgs_optimization::search_line(const RealVector& x, const RealVector& g,
                                          const RealVector& p, double phi_0, double first_trial,
                                          const box_bounds& box) {
    const double sign = seeks_maximum() ? -1.0 : 1.0;
    const double slope_0 = dot(g, p);
    const double extent = ray_extent(x, p, box);
    const auto point = [&](double alpha) { return ray_point(x, p, alpha, box); };
    if (step_records* const log = step_log()) {
        log->set_look(step_look::direction);
        log->set_ends(x.components(), (x + p).components());
    }
    const auto phi = [&](double alpha) { return sign * evaluated().value(point(alpha)); };
    const auto slope = [&](double alpha) {
        return dot(gradient_.at(evaluated(), point(alpha)) * sign, p);
    };
    const auto sufficient = [&](const trial& t) {
        return t.phi <= phi_0 + wolfe_c1 * t.alpha * slope_0;
    };
    const auto curvature_holds = [&](double s) { return std::fabs(s) <= -wolfe_c2 * slope_0; };

    // Zoom between lo, which satisfies the sufficient decrease and has the lower value, and hi.
    const auto zoom = [&](trial lo, trial hi) {
        for (int k = 0; k < most_zoom_trials; ++k) {
            trial t{interpolated(lo, hi), 0.0, 0.0};
            t.phi = phi(t.alpha);
            if (!sufficient(t) || !(t.phi < lo.phi)) {
                hi = t;
                continue;
            }
            t.slope = slope(t.alpha);
            if (curvature_holds(t.slope)) {
                return t.alpha;
            }
            if (t.slope * (hi.alpha - lo.alpha) >= 0.0) {
                hi = lo;
            }
            lo = t;
        }
        return lo.alpha;
    };

    trial previous{0.0, phi_0, slope_0};
    double alpha = first_trial < extent ? first_trial : extent;
    double accepted = 0.0;
    for (int i = 0; i < most_bracket_trials && alpha > 0.0; ++i) {
        trial t{alpha, phi(alpha), 0.0};
        if (!sufficient(t) || (i > 0 && !(t.phi < previous.phi))) {
            accepted = zoom(previous, t);
            break;
        }
        t.slope = slope(alpha);
        if (curvature_holds(t.slope)) {
            accepted = alpha;
            break;
        }
        if (t.slope >= 0.0) {
            accepted = zoom(t, previous);
            break;
        }
        if (alpha >= extent) {
            // Still falling where the ray leaves the rectangle: the step ends on its face.
            accepted = alpha;
            break;
        }
        previous = t;
        alpha = 2.0 * alpha < extent ? 2.0 * alpha : extent;
    }
    return accepted > 0.0 ? point(accepted) : x;
}

void bfgs_optimization::update_inverse_hessian(const RealVector& s, const RealVector& y) {
    const double sy = dot(s, y);
    if (!(sy > 0.0)) {
        return;
    }
    const std::size_t n = s.size();
    if (!scaled_) {
        const double scale = sy / dot(y, y);
        for (std::size_t i = 0; i < n; ++i) {
            inverse_hessian_(i, i) = scale;
        }
        scaled_ = true;
    }
    // H <- (I - rho s y^T) H (I - rho y s^T) + rho s s^T, written out for a symmetric H.
    const double rho = 1.0 / sy;
    const RealVector Hy = inverse_hessian_ * y;
    const double yHy = dot(y, Hy);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            inverse_hessian_(i, j) +=
                -rho * (Hy[i] * s[j] + s[i] * Hy[j]) + (rho * rho * yHy + rho) * s[i] * s[j];
        }
    }
}

RealVector bfgs_optimization::next_approximation(const RealVector& x) {
    if (approximations.size() == 1) {
        gradient_.forget();
        inverse_hessian_ = square_matrix::identity(x.size());
        scaled_ = false;
    }
    stalled_ = false;
    box_bounds box;
    find_bounds(box.lo, box.hi);
    // The method minimises the objective, or its negative for a maximum.
    const double sign = seeks_maximum() ? -1.0 : 1.0;
    const RealVector g = gradient_.at(evaluated(), x) * sign;
    const double phi_0 = sign * evaluated().value(x);

    RealVector p = inverse_hessian_ * g * -1.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (leaves_box(x, box, i, p[i])) {
            p[i] = 0.0;
        }
    }
    // Before H has learnt anything the trial step is one unit long; afterwards the full
    // quasi-Newton step.
    double first_trial = scaled_ ? 1.0 : 1.0 / norm(p);
    RealVector next = x;
    if (dot(g, p) < 0.0) {
        next = search_line(x, g, p, phi_0, first_trial, box);
    }
    if (next == x && scaled_) {
        // No lower value along -H g: start H again and go the steepest way.
        inverse_hessian_ = square_matrix::identity(x.size());
        scaled_ = false;
        p = projected_gradient(g, x, box) * -1.0;
        first_trial = 1.0 / norm(p);
        if (dot(g, p) < 0.0) {
            next = search_line(x, g, p, phi_0, first_trial, box);
        }
    }
    if (next == x) {
        stalled_ = true;
        return next;
    }
    const RealVector g_next = gradient_.at(evaluated(), next) * sign;
    update_inverse_hessian(next - x, g_next - g);
    return next;
}

bool bfgs_optimization::should_continue() {
    const RealVector p = approximations.back();
    box_bounds box;
    find_bounds(box.lo, box.hi);
    const double sign = seeks_maximum() ? -1.0 : 1.0;
    const RealVector g = gradient_.at(evaluated(), p) * sign;
    if (const std::optional<run_end> stop =
            gradient_stop(g, p, box, parameters.gradient_tolerance)) {
        record_stop(*stop);
        return false;
    }
    if (stalled_) {
        record_stop(run_end::line_search_failed);
        return false;
    }
    if (!(iteration_count < parameters.max_iterations)) {
        record_stop(run_end::iteration_bound);
        return false;
    }
    return true;
}

}  // namespace lumora
