#include "optimization/steepest_optimization.h"

#include "optimization/cauchy_optimization.h"

namespace lumora {

namespace {

int smaller(double a, double b) {
    return a < b ? 1 : 0;
}

double mean_side(const box_bounds& box) {
    double sum = 0.0;
    for (std::size_t i = 0; i < box.lo.size(); ++i) {
        sum += box.hi[i] - box.lo[i];
    }
    return sum / static_cast<double>(box.lo.size());
}

}  // namespace

RealVector steepest_optimization::next_approximation(const RealVector& x) {
    if (approximations.size() == 1) {
        gradient_.forget();
        last_step_ = 0.0;
    }
    box_bounds box;
    find_bounds(box.lo, box.hi);
    // The search descends the objective for a minimum and its negative for a maximum.
    const double sign = seeks_maximum() ? -1.0 : 1.0;
    const RealVector g = gradient_.at(evaluated(), x) * sign;
    const RealVector descent = projected_gradient(g, x, box) * -1.0;
    const double length = norm(descent);
    if (!(length > 0.0)) {
        // No direction leads into the rectangle and downhill: the point stays, and the run ends
        // there on the gradient test.
        return x;
    }
    const RealVector d = descent / length;
    const double extent = ray_extent(x, d, box);
    step_records* const log = step_log();
    if (log != nullptr) {
        log->set_look(step_look::line_search);
    }
    const auto phi = [&](double t) {
        const RealVector point = ray_point(x, d, t, box);
        if (log != nullptr) {
            log->add_point(point.components());
        }
        return sign * evaluated().value(point);
    };
    const double first = last_step_ > 0.0 ? last_step_ : 1e-3 * mean_side(box);
    const ray_bracket bracket = bracket_first_minimum(phi, first, extent);
    if (log != nullptr) {
        log->set_ends(ray_point(x, d, bracket.a, box).components(),
                      ray_point(x, d, bracket.c, box).components());
    }
    double t = golden_section_search(phi, {bracket.a, bracket.c}, parameters.min_distance, smaller);
    // Where the value still fell at the face, the face itself may be the best point of the ray.
    if (bracket.at_face && !(phi(t) < bracket.face_value)) {
        t = bracket.c;
    }
    last_step_ = t;
    return ray_point(x, d, t, box);
}

bool steepest_optimization::should_continue() {
    const RealVector p = approximations.back();
    const RealVector q = approximations.point(approximations.size() - 2);
    box_bounds box;
    find_bounds(box.lo, box.hi);
    const double sign = seeks_maximum() ? -1.0 : 1.0;
    const RealVector g = gradient_.at(evaluated(), p) * sign;
    if (const std::optional<run_end> stop =
            gradient_stop(g, p, box, parameters.gradient_tolerance)) {
        record_stop(*stop);
        return false;
    }
    if (!(distance(p.components(), q.components()) > parameters.min_distance)) {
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
