#include "numeric/objective_functions.h"

#include <cassert>
#include <cmath>
#include <vector>

namespace lumora {

namespace {

// The squared Euclidean norm: each component's square, added in index order to a sum that
// starts at 0.
double squared_norm(std::span<const double> x) {
    double s = 0.0;
    for (const double component : x) {
        s += component * component;
    }
    return s;
}

}  // namespace

double function::value_at(std::span<const double> x) const {
    RealVector point;
    point.reserve(x.size());
    for (const double component : x) {
        point.push_back(component);
    }
    return value(point);
}

dome_function::dome_function(std::int32_t n) : function(n) {
    name = "|x|^2";
}

double dome_function::value(const RealVector& x) const {
    return value_at(x.components());
}

double dome_function::value_at(std::span<const double> x) const {
    return squared_norm(x);
}

my_function_1::my_function_1(std::int32_t n) : function(n) {
    name = "x_0*exp(-|x|^2)";
}

double my_function_1::value(const RealVector& x) const {
    return value_at(x.components());
}

double my_function_1::value_at(std::span<const double> x) const {
    assert(!x.empty());
    const double s = squared_norm(x);
    return x[0] * std::exp(-s);
}

my_function_2::my_function_2(std::int32_t n) : function(n) {
    name = "x_0*exp(-|x|^2)+sin(10*|x|^2)";
}

double my_function_2::value(const RealVector& x) const {
    return value_at(x.components());
}

double my_function_2::value_at(std::span<const double> x) const {
    assert(!x.empty());
    const double s = squared_norm(x);
    return x[0] * std::exp(-s) + std::sin(10.0 * s);
}

RealVector gradient(const function& f, const RealVector& x) {
    constexpr double h = 0.00001;
    constexpr double two_h = 0.00002;
    const std::int32_t n = f.dimension;
    RealVector g = filled_vector(n, 0.0);
    // x + e and x - e for the unit step e = h e_i, kept in two buffers: every component other
    // than i is x[j] + 0.0 and x[j] - 0.0, as the vector sums give (x[j] + 0.0 turns -0 into +0).
    std::vector<double> forward;
    std::vector<double> backward;
    forward.reserve(x.size());
    backward.reserve(x.size());
    for (const double component : x) {
        forward.push_back(component + 0.0);
        backward.push_back(component - 0.0);
    }
    for (std::size_t i = 0; i < g.size(); ++i) {
        // A point shorter than the dimension has no component i to move.
        if (i < x.size()) {
            forward[i] = x[i] + h;
            backward[i] = x[i] - h;
        }
        const double forward_value = f.value_at(forward);
        const double backward_value = f.value_at(backward);
        g[i] = (forward_value - backward_value) / two_h;
        if (i < x.size()) {
            forward[i] = x[i] + 0.0;
            backward[i] = x[i] - 0.0;
        }
    }
    return g;
}

}  // namespace lumora
