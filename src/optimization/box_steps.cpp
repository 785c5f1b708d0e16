/*
 * Keeps gradient steps inside a box with a lower and an upper bound per coordinate. A caller drops
 * the step components that leaves_box rejects, asks ray_extent how far the rest may go, and gets
 * its trial points from ray_point. Points that reach a face get the bound's exact value, because
 * leaves_box compares without tolerance. gradient_stop applies the same projection to decide when
 * a run ends.
 */
#include "optimization/box_steps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/same_bits.h"

namespace lumora {

namespace {}  // namespace

RealVector clamped(const RealVector& x, const box_bounds& box) {
    RealVector y = x;
    for (std::size_t i = 0; i < y.size(); ++i) {
        if (y[i] < box.lo[i]) {
            y[i] = box.lo[i];
        } else if (y[i] > box.hi[i]) {
            y[i] = box.hi[i];
        }
    }
    return y;
}

// A zero or NaN m never leaves.
bool leaves_box(const RealVector& x, const box_bounds& box, std::size_t i, double m) {
    return (m < 0.0 && x[i] <= box.lo[i]) || (m > 0.0 && x[i] >= box.hi[i]);
}

RealVector projected_gradient(const RealVector& g, const RealVector& x, const box_bounds& box) {
    RealVector p = g;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // The step goes along -g, so at the lower bound g[i] = 3 is dropped and g[i] = -3 is kept.
        if (leaves_box(x, box, i, -g[i])) {
            p[i] = 0.0;
        }
    }
    return p;
}

namespace {

// The t >= 0 at which x + t d meets the face of coordinate i that d points to; infinite when
// d_i is 0.
double face_reach(const RealVector& x, const RealVector& d, const box_bounds& box, std::size_t i) {
    if (d[i] > 0.0) {
        return (box.hi[i] - x[i]) / d[i];
    }
    if (d[i] < 0.0) {
        return (box.lo[i] - x[i]) / d[i];
    }
    return std::numeric_limits<double>::infinity();
}

}  // namespace

double ray_extent(const RealVector& x, const RealVector& d, const box_bounds& box) {
    double extent = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < d.size(); ++i) {
        const double reach = face_reach(x, d, box, i);
        if (reach < extent) {
            extent = reach;
        }
    }
    // A reach is negative when x already lies beyond the face d points to; the extent is then 0.
    // It stays infinite when d is all zeros.
    return extent > 0.0 ? extent : 0.0;
}

RealVector ray_point(const RealVector& x, const RealVector& d, double t, const box_bounds& box) {
    RealVector y = clamped(x + d * t, box);
    if (t < ray_extent(x, d, box)) {
        return y;
    }
    // The sum can round to just short of a face. With x = (1, 1), d = (2, -1), t = 1 in the box
    // 0..4, the reaches are 1.5 and 1, so only the second coordinate is set, to 0.
    for (std::size_t i = 0; i < y.size(); ++i) {
        if (face_reach(x, d, box, i) <= t) {
            y[i] = d[i] > 0.0 ? box.hi[i] : box.lo[i];
        }
    }
    return y;
}

bool all_finite(const RealVector& v) {
    return std::ranges::all_of(v, [](double component) { return std::isfinite(component); });
}

std::optional<run_end> gradient_stop(const RealVector& g, const RealVector& p,
                                     const box_bounds& box, double tolerance) {
    // Tested first, since a NaN norm would fail the comparison below and pass for a small
    // gradient.
    if (!all_finite(g)) {
        return run_end::not_finite;
    }
    if (!(norm(projected_gradient(g, p, box)) > tolerance)) {
        return run_end::gradient_small;
    }
    return std::nullopt;
}

double dot(const RealVector& a, const RealVector& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += a[i] * b[i];
    }
    return sum;
}

double distance(std::span<const double> a, std::span<const double> b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double difference = a[i] - b[i];
        sum += difference * difference;
    }
    return std::sqrt(sum);
}

// Asking again at the same point costs no evaluations. Only the point is compared, not f. The
// reference shows new values after a call at another point.
const RealVector& cached_gradient::at(const function& f, const RealVector& x) {
    if (!holds_ || !same_bits(point_.components(), x.components())) {
        gradient_ = finder_.at(f, x.components());
        point_ = x;
        holds_ = true;
    }
    return gradient_;
}

}  // namespace lumora
