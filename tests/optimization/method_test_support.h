#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "numeric/objective_functions.h"
#include "optimization/bfgs_optimization.h"
#include "optimization/gradient_optimization.h"
#include "optimization/method_kind.h"
#include "optimization/nelder_mead_optimization.h"
#include "optimization/newton_optimization.h"
#include "optimization/optimization.h"
#include "optimization/steepest_optimization.h"

namespace lumora::testing {

// A built-in function seen through a function of another kind, which the random search
// evaluates through its virtual value, as any objective, one trial after another; its results
// are those of the built-in function's own fast path.
class forwarded final : public function {
  public:
    explicit forwarded(std::unique_ptr<function> f) : function(f->dimension), f_(std::move(f)) {}
    [[nodiscard]] double value(const RealVector& x) const override { return f_->value(x); }

  private:
    std::unique_ptr<function> f_;
};

// The built-in function of index (0, 1, or 2 and above) in n variables.
inline std::unique_ptr<function> builtin(int index, std::int32_t n) {
    switch (index) {
        case 0:
            return std::make_unique<dome_function>(n);
        case 1:
            return std::make_unique<my_function_1>(n);
        default:
            return std::make_unique<my_function_2>(n);
    }
}

// An objective given as a C++ function, counting its evaluations.
class test_function final : public function {
  public:
    using formula = std::function<double(std::span<const double>)>;
    test_function(std::int32_t n, formula f) : function(n), f_(std::move(f)) {}
    [[nodiscard]] double value(const RealVector& x) const override {
        return value_at(x.components());
    }
    [[nodiscard]] double value_at(std::span<const double> x) const override {
        ++calls;
        return f_(x);
    }
    mutable std::uint64_t calls = 0;

  private:
    formula f_;
};

// (x - c)^T A (x - c) / 2 for a symmetric positive definite A: its minimiser is c.
inline test_function::formula quadratic(std::vector<std::vector<double>> A, std::vector<double> c) {
    return [A = std::move(A), c = std::move(c)](std::span<const double> x) {
        double sum = 0.0;
        for (std::size_t i = 0; i < c.size(); ++i) {
            for (std::size_t j = 0; j < c.size(); ++j) {
                sum += (x[i] - c[i]) * A[i][j] * (x[j] - c[j]);
            }
        }
        return 0.5 * sum;
    };
}

// A method of this kind on f over the box [lo, hi] from start, with its default parameters.
template <typename Method>
std::unique_ptr<Method> make_method(test_function::formula f, const RealVector& lo,
                                    const RealVector& hi, const RealVector& start,
                                    bool maximize = false) {
    return std::make_unique<Method>(
        std::make_unique<test_function>(static_cast<std::int32_t>(start.size()), std::move(f)), lo,
        hi, start, maximize);
}

}  // namespace lumora::testing
