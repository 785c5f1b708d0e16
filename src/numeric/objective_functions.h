#pragma once

#include <cstdint>
#include <string>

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

    std::int32_t dimension;
    std::string name = "no_name";
};

// |x|^2
class dome_function final : public function {
  public:
    explicit dome_function(std::int32_t n);
    [[nodiscard]] double value(const RealVector& x) const override;
};

// x_0 * exp(-|x|^2)
class my_function_1 final : public function {
  public:
    explicit my_function_1(std::int32_t n);
    [[nodiscard]] double value(const RealVector& x) const override;
};

// x_0 * exp(-|x|^2) + sin(10 * |x|^2)
class my_function_2 final : public function {
  public:
    explicit my_function_2(std::int32_t n);
    [[nodiscard]] double value(const RealVector& x) const override;
};

// Central differences with the fixed step 1e-5, evaluated at x + h e_0, x - h e_0, x + h e_1,
// ... in this order: 2n evaluations. x must have f.dimension components.
RealVector gradient(const function& f, const RealVector& x);

}  // namespace lumora
