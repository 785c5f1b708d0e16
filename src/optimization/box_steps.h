#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "numeric/objective_functions.h"
#include "numeric/real_vector.h"
#include "optimization/run_control.h"

namespace lumora {

// What the methods that follow a gradient share: the rectangle as bounds, the rule that keeps
// their points in it, and a gradient found once per point.

// The rectangle as lower and upper bounds, coordinate by coordinate.
struct box_bounds {
    RealVector lo;
    RealVector hi;
};

// x with every coordinate moved to the nearest bound it lies beyond: the point of the box
// nearest to x. A coordinate that is not a number stays as it is.
RealVector clamped(const RealVector& x, const box_bounds& box);

// Whether coordinate i of x lies on a face of the box from which the move m (a change of x_i)
// would leave it: on the lower face moving down, or on the upper face moving up.
bool leaves_box(const RealVector& x, const box_bounds& box, std::size_t i, double m);

// The gradient g of a function to be made smaller, seen from x in the box: the components with
// which the descent direction -g would leave the box at once are 0. Its norm is 0 exactly where
// no move into the box makes the function smaller to first order, so the methods stop on it
// at an optimum on a face as well as inside.
RealVector projected_gradient(const RealVector& g, const RealVector& x, const box_bounds& box);

// The largest t >= 0 with x + t d in the box, for x in it; infinite when d is 0.
double ray_extent(const RealVector& x, const RealVector& d, const box_bounds& box);

// The point x + t d of the ray in the box: at t = ray_extent(x, d, box) the coordinates whose
// face the ray meets there lie exactly on it, so that the next step knows it stands on that
// face; elsewhere x + t d cut back into the box.
RealVector ray_point(const RealVector& x, const RealVector& d, double t, const box_bounds& box);

// Whether every component of v is a finite number.
bool all_finite(const RealVector& v);

// The stop test the gradient methods share at p, with g the gradient of the function to be made
// smaller there: not_finite when a component of g is not a finite number, gradient_small when
// the projected gradient is not longer than tolerance, and nothing when the run may go on.
std::optional<run_end> gradient_stop(const RealVector& g, const RealVector& p,
                                     const box_bounds& box, double tolerance);

// The sum of a_i b_i in index order.
double dot(const RealVector& a, const RealVector& b);

// The Euclidean distance of two points of the same length.
double distance(std::span<const double> a, std::span<const double> b);

// The numerical gradient of the objective, kept for the last point it was asked for: a method
// that tests the gradient at a new approximation and then steps from it finds it once. The
// objective is pure, so the same point gives the same gradient.
class cached_gradient {
  public:
    // The gradient of f at x, valid until the next call.
    const RealVector& at(const function& f, const RealVector& x);
    // Before a run: the next call finds the gradient again.
    void forget() { holds_ = false; }

  private:
    gradient_finder finder_;
    bool holds_ = false;
    RealVector point_;
    RealVector gradient_;
};

}  // namespace lumora
