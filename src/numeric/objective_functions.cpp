#include "numeric/objective_functions.h"

#include <array>
#include <cassert>
#include <cmath>
#include <vector>

namespace lumora {

namespace {

// The squared Euclidean norm: each component's square, added in index order to a sum that
// starts at 0. A point of fixed extent gets the same sum from an unrolled loop.
template <std::size_t extent>
double squared_norm(std::span<const double, extent> x) {
    double s = 0.0;
    for (const double component : x) {
        s += component * component;
    }
    return s;
}

// formula(x), with a point of two components, the plot's and the common problem's, evaluated
// as such.
template <typename Formula>
double evaluate_one(std::span<const double> x, Formula formula) {
    if (x.size() == 2) {
        return formula(x.first<2>());
    }
    return formula(x);
}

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

// Each formula at a point of any extent; one of fixed extent is evaluated as such.
struct dome_formula {
    static constexpr const char* name = "|x|^2";
    template <std::size_t extent>
    static double at(std::span<const double, extent> x) {
        return squared_norm(x);
    }
};

struct formula_1 {
    static constexpr const char* name = "x_0*exp(-|x|^2)";
    template <std::size_t extent>
    static double at(std::span<const double, extent> x) {
        assert(!x.empty());
        const double s = squared_norm(x);
        return x[0] * std::exp(-s);
    }
};

struct formula_2 {
    static constexpr const char* name = "x_0*exp(-|x|^2)+sin(10*|x|^2)";
    template <std::size_t extent>
    static double at(std::span<const double, extent> x) {
        assert(!x.empty());
        const double s = squared_norm(x);
        return x[0] * std::exp(-s) + std::sin(10.0 * s);
    }
};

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
    return evaluate_one(x, [](auto point) { return Formula::at(point); });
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
