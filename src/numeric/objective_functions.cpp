#include "numeric/objective_functions.h"

#include <cassert>
#include <cmath>

namespace lumora {

namespace {

// The squared Euclidean norm, summed in index order from 0.
double squared_norm(const RealVector& x) {
    double s = 0.0;
    for (double component : elementwise_product(x, x)) {
        s += component;
    }
    return s;
}

}  // namespace

dome_function::dome_function(std::int32_t n) : function(n) {
    name = "|x|^2";
}

double dome_function::value(const RealVector& x) const {
    return squared_norm(x);
}

my_function_1::my_function_1(std::int32_t n) : function(n) {
    name = "x_0*exp(-|x|^2)";
}

double my_function_1::value(const RealVector& x) const {
    assert(!x.empty());
    const double s = squared_norm(x);
    return x[0] * std::exp(-s);
}

my_function_2::my_function_2(std::int32_t n) : function(n) {
    name = "x_0*exp(-|x|^2)+sin(10*|x|^2)";
}

double my_function_2::value(const RealVector& x) const {
    assert(!x.empty());
    const double s = squared_norm(x);
    return x[0] * std::exp(-s) + std::sin(10.0 * s);
}

RealVector gradient(const function& f, const RealVector& x) {
    constexpr double h = 0.00001;
    constexpr double two_h = 0.00002;
    const std::int32_t n = f.dimension;
    RealVector g = filled_vector(n, 0.0);
    RealVector e = filled_vector(n, 0.0);
    for (std::size_t i = 0; i < g.size(); ++i) {
        e[i] = h;
        const RealVector forward = x + e;
        const RealVector backward = x - e;
        const double forward_value = f.value(forward);
        const double backward_value = f.value(backward);
        g[i] = (forward_value - backward_value) / two_h;
        e[i] = 0.0;
    }
    return g;
}

}  // namespace lumora
