#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "numeric/objective_functions.h"
#include "optimization/optimization.h"
#include "optimization/optimization_run.h"

namespace lumora {

// Shows a vector in test failures as its components.
inline void PrintTo(const RealVector& x, std::ostream* out) {
    *out << "(";
    for (const double component : x) {
        *out << component << " ";
    }
    *out << ")";
}

}  // namespace lumora

namespace lumora::testing {

// The stored path as separate vectors.
inline std::vector<RealVector> path_points(const path_store& path) {
    std::vector<RealVector> points;
    for (std::size_t i = 0; i < path.size(); ++i) {
        points.push_back(path.point(i));
    }
    return points;
}

// Replaces the stored path by the given points.
inline void set_path(path_store& path, const std::vector<RealVector>& points) {
    path.clear();
    for (const RealVector& point : points) {
        path.push_back(point);
    }
}

// The sum of squares, counting its evaluations and recording the points asked for.
class counting_function final : public function {
  public:
    counting_function() : function(2) {}
    double value(const RealVector& x) const override {
        ++evaluations;
        points.push_back(x);
        return x[0] * x[0] + x[1] * x[1];
    }
    mutable std::int64_t evaluations = 0;
    mutable std::vector<RealVector> points;
};

// Any function of a point, given as a plain function.
class formula_function final : public function {
  public:
    explicit formula_function(double (*formula)(const RealVector&))
        : function(2), formula_(formula) {}
    double value(const RealVector& x) const override { return formula_(x); }

  private:
    double (*formula_)(const RealVector&);
};

// A method whose run walks from the start point through a fixed list of further points.
class fixed_path final : public optimization {
  public:
    fixed_path(std::unique_ptr<function> f, const RealVector& c0, const RealVector& c1,
               std::vector<RealVector> path, bool maximize = true)
        : optimization(std::move(f), c0, c1, c0, maximize), path_(std::move(path)) {}
    RealVector next_approximation(const RealVector& /*x*/) override {
        return path_[approximations.size() - 1];
    }
    bool should_continue() override { return approximations.size() <= path_.size(); }

    // The run as the readers of runs take it, and its problem: the tests hand the method to them
    // as they would a record.
    // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
    operator optimization_run() const { return record_of(*this); }
    // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
    operator optimization_problem() const { return solved_problem(*this); }

  private:
    std::vector<RealVector> path_;
};

}  // namespace lumora::testing
