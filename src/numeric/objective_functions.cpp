#include "numeric/objective_functions.h"

#include <array>
#include <cassert>
#include <cmath>
#include <vector>

#include "numeric/builtin_formulas.h"

namespace lumora {

namespace {

// values[r] = formula((x, ys[r])) for each r in order, each point of two components. x's square
// is the same double for every point, so the compiler may compute it once for the column.
template <typename Formula>
void evaluate_column(double x, std::span<const double> ys, std::span<double> values,
                     Formula formula) {
    assert(ys.size() == values.size());
    for (std::size_t r = 0; r < ys.size(); ++r) {
        const std::array<double, 2> point{x, ys[r]};
        values[r] = formula(std::span<const double, 2>(point));
    }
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

void function::column_values(double x, std::span<const double> ys, std::span<double> values) const {
    evaluate_column(x, ys, values,
                    [this](std::span<const double> point) { return value_at(point); });
}

template <typename Formula>
builtin_function<Formula>::builtin_function(std::int32_t n) : function(n) {
    name = Formula::name;
}

template <typename Formula>
double builtin_function<Formula>::value(const RealVector& x) const {
    return value_at(x.components());
}

template <typename Formula>
double builtin_function<Formula>::value_at(std::span<const double> x) const {
    return builtin_value<Formula>(x);
}

template <typename Formula>
void builtin_function<Formula>::column_values(double x, std::span<const double> ys,
                                              std::span<double> values) const {
    evaluate_column(x, ys, values, [](auto point) { return Formula::at(point); });
}

template class builtin_function<dome_formula>;
template class builtin_function<formula_1>;
template class builtin_function<formula_2>;

RealVector gradient(const function& f, const RealVector& x) {
    gradient_finder finder;
    return finder.at(f, x.components());
}

const RealVector& gradient_finder::at(const function& f, std::span<const double> x) {
    constexpr double h = 0.00001;
    constexpr double two_h = 0.00002;
    const std::int32_t n = f.dimension;
    // One component per variable; a dimension below 1 goes through filled_vector every time,
    // which gives no components for a negative one and ends the program for 0.
    if (n < 1 || g_.size() != static_cast<std::size_t>(n)) {
        g_ = filled_vector(n, 0.0);
    }
    // x + e and x - e for the unit step e = h e_i, kept in two buffers: every component other
    // than i is x[j] + 0.0 and x[j] - 0.0, as the vector sums give (x[j] + 0.0 turns -0 into +0).
    forward_.clear();
    backward_.clear();
    for (const double component : x) {
        forward_.push_back(component + 0.0);
        backward_.push_back(component - 0.0);
    }
    for (std::size_t i = 0; i < g_.size(); ++i) {
        // A point shorter than the dimension has no component i to move.
        if (i < x.size()) {
            forward_[i] = x[i] + h;
            backward_[i] = x[i] - h;
        }
        const double forward_value = f.value_at(forward_);
        const double backward_value = f.value_at(backward_);
        g_[i] = (forward_value - backward_value) / two_h;
        if (i < x.size()) {
            forward_[i] = x[i] + 0.0;
            backward_[i] = x[i] - 0.0;
        }
    }
    return g_;
}

}  // namespace lumora
