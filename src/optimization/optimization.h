#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "numeric/objective_functions.h"
#include "numeric/real_vector.h"

namespace lumora {

// Comparison routines: 1 when the candidate a is better than the reference b.
// greater: a strict increase. not_greater: anything but an increase, so equal values and
// values that are not numbers count as better.
int greater(double a, double b);
int not_greater(double a, double b);

using comparison = int (*)(double, double);

// One problem and its last solution. The methods derive from it and supply one step
// (next_approximation) and the decision whether to take another (should_continue).
class optimization {
  public:
    // Takes ownership of the objective and copies the three points. A start point outside
    // the rectangle in some coordinate is replaced by a random point of it.
    optimization(std::unique_ptr<function> objective_function, const RealVector& first_corner,
                 const RealVector& second_corner, const RealVector& initial_point, bool maximize);
    optimization(const optimization&) = delete;
    optimization& operator=(const optimization&) = delete;
    virtual ~optimization() = default;

    // Runs the method from start_point, replacing approximations; returns the last point
    // produced by next_approximation.
    RealVector run();

    [[nodiscard]] virtual RealVector next_approximation(const RealVector& x) = 0;
    [[nodiscard]] virtual bool should_continue() = 0;

    comparison is_better;
    std::int32_t iteration_count = 0;
    std::array<RealVector, 2> rectangle;
    RealVector start_point;
    std::deque<RealVector> approximations;
    std::unique_ptr<function> objective;

  protected:
    // The rectangle's lower and upper bounds, coordinate by coordinate, whatever the order in
    // which its corners were given.
    [[nodiscard]] RealVector lower_bounds() const;
    [[nodiscard]] RealVector upper_bounds() const;

    // Whether is_better asks for the maximum.
    [[nodiscard]] bool seeks_maximum() const { return is_better(1.0, 0.0) == 1; }
};

// Adds one to a counter, staying at the largest value instead of overflowing.
std::int32_t saturating_increment(std::int32_t count);

}  // namespace lumora
