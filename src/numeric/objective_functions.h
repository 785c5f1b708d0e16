#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "numeric/real_vector.h"

namespace lumora {

// An objective of n real variables with the formula shown to the user.
class function {
  public:
    explicit function(std::int32_t n) : dimension(n) {}
    function(const function&) = delete;
    function& operator=(const function&) = delete;
    virtual ~function() = default;

    // Evaluates at x, using x's own length.
    [[nodiscard]] virtual double value(const RealVector& x) const = 0;

    // Evaluates at the point whose components x views, with the same result as value. The
    // default copies the components into a RealVector; the built-in functions evaluate in place
    // and their value calls this.
    [[nodiscard]] virtual double value_at(std::span<const double> x) const;

    // Evaluates the points (x, ys[r]) of two components, a column of the plot's points:
    // values[r] is value_at of point r, and the points are evaluated in order. The default calls
    // value_at for each; the built-in functions evaluate them in one loop.
    virtual void column_values(double x, std::span<const double> ys,
                               std::span<double> values) const;

    // Whether value may run on several threads at once: true only for an objective whose
    // evaluation changes nothing, as for the built-in functions. Others are sampled on one
    // thread, in order.
    [[nodiscard]] virtual bool allows_concurrent_evaluation() const { return false; }

    std::int32_t dimension;
    std::string name = "no_name";
};

// The formulas of the built-in functions, written where they are evaluated.
struct dome_formula;
struct formula_1;
struct formula_2;

// A built-in function: its formula evaluated in place, a column of the plot's points in one
// loop. The evaluation changes nothing, so it may run on several threads at once.
template <typename Formula>
class builtin_function : public function {
  public:
    explicit builtin_function(std::int32_t n);
    [[nodiscard]] double value(const RealVector& x) const final;
    [[nodiscard]] double value_at(std::span<const double> x) const final;
    void column_values(double x, std::span<const double> ys, std::span<double> values) const final;
    [[nodiscard]] bool allows_concurrent_evaluation() const final { return true; }
};

extern template class builtin_function<dome_formula>;
extern template class builtin_function<formula_1>;
extern template class builtin_function<formula_2>;

// |x|^2
class dome_function final : public builtin_function<dome_formula> {
  public:
    using builtin_function::builtin_function;
};

// x_0 * exp(-|x|^2)
class my_function_1 final : public builtin_function<formula_1> {
  public:
    using builtin_function::builtin_function;
};

// x_0 * exp(-|x|^2) + sin(10 * |x|^2)
class my_function_2 final : public builtin_function<formula_2> {
  public:
    using builtin_function::builtin_function;
};

// Central differences with the fixed step 1e-5, evaluated at x + h e_0, x - h e_0, x + h e_1,
// ... in this order: 2n evaluations. x must have f.dimension components.
RealVector gradient(const function& f, const RealVector& x);

// The same gradient, found in buffers that are kept from one call to the next, so that a
// method which asks at every step allocates nothing once the buffers have their size.
class gradient_finder {
  public:
    // The gradient of f at x, valid until the next call.
    const RealVector& at(const function& f, std::span<const double> x);

  private:
    RealVector g_;
    std::vector<double> forward_;   // x + h e_i
    std::vector<double> backward_;  // x - h e_i
};

}  // namespace lumora
