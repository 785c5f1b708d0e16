#pragma once

// The formulas of the built-in functions, where builtin_function evaluates them and where a
// method that evaluates one many times in a loop calls them without a virtual call.

#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <span>

namespace lumora {

namespace formulas {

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

// The squared norms of a few points of the same length, found in one loop: each sum is made as
// squared_norm makes it, so each is the same number, while the chains of additions run side by
// side.
template <std::size_t count>
std::array<double, count> squared_norms(const std::array<std::span<const double>, count>& points) {
    const std::size_t n = points[0].size();
    std::array<double, count> sums{};
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < count; ++k) {
            sums[k] += points[k][i] * points[k][i];
        }
    }
    return sums;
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

}  // namespace formulas

// Each formula at a point of any extent; one of fixed extent is evaluated as such.
struct dome_formula {
    static constexpr const char* name = "|x|^2";
    template <std::size_t extent>
    static double at(std::span<const double, extent> x) {
        return formulas::squared_norm(x);
    }
    // The value at a point whose squared norm is s (and whose first coordinate is x_0).
    static double from_norm(double /*x_0*/, double s) { return s; }
};

struct formula_1 {
    static constexpr const char* name = "x_0*exp(-|x|^2)";
    template <std::size_t extent>
    static double at(std::span<const double, extent> x) {
        assert(!x.empty());
        const double s = formulas::squared_norm(x);
        return from_norm(x[0], s);
    }
    // The value at a point whose first coordinate is x_0 and whose squared norm is s.
    static double from_norm(double x_0, double s) { return x_0 * std::exp(-s); }
};

struct formula_2 {
    static constexpr const char* name = "x_0*exp(-|x|^2)+sin(10*|x|^2)";
    template <std::size_t extent>
    static double at(std::span<const double, extent> x) {
        assert(!x.empty());
        const double s = formulas::squared_norm(x);
        return from_norm(x[0], s);
    }
    static double from_norm(double x_0, double s) {
        return x_0 * std::exp(-s) + std::sin(10.0 * s);
    }
};

// Formula at x, as builtin_function<Formula>::value_at evaluates it.
template <typename Formula>
double builtin_value(std::span<const double> x) {
    return formulas::evaluate_one(x, [](auto point) { return Formula::at(point); });
}

}  // namespace lumora
