#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/objective_functions.h"
#include "numeric/random_source.h"
#include "numeric/real_vector.h"
#include "optimization/method_kind.h"
#include "optimization/method_parameters.h"
#include "optimization/optimization.h"

namespace lumora {

// The parameters of every method, each starting at its method's defaults. A run takes the
// record of its own method; the others ride along, so that a comparison of several methods
// keeps one record.
struct method_settings {
    Cauchy_parameters cauchy;
    random_parameters random;
    gradient_parameters gradient;
    steepest_parameters steepest;
    newton_parameters newton;
    bfgs_parameters bfgs;
    nelder_mead_parameters nelder_mead;
};

// The method of kind with its parameters from settings, ready to run: it minimizes or
// maximizes objective over the rectangle of the two corners from start, drawing from source
// (which must outlive it) and writing its path into path (a store of its own when none is
// given). Nothing for a method this build has no implementation of.
std::unique_ptr<optimization> make_optimization(
    method_kind kind, const method_settings& settings, std::shared_ptr<const function> objective,
    const RealVector& first_corner, const RealVector& second_corner, const RealVector& start,
    bool maximize, random_source& source, std::shared_ptr<path_store> path = nullptr);

// The parameters method runs with, in its kind's record; the other records hold their defaults.
method_settings parameters_of(const optimization& method);

// Whether the method steers by the objective's gradient: all but the random search and
// Nelder-Mead.
bool uses_gradient(method_kind kind);

// One parameter of a method, by the name documents, the JSON summary and lumora-cli's options
// give it. Exactly one of the three pointers is set.
template <typename Real, typename Count, typename Flag>
struct parameter_reference {
    std::string_view name;
    Real* real = nullptr;
    Count* count = nullptr;
    Flag* flag = nullptr;
};
using parameter_slot = parameter_reference<double, std::int32_t, bool>;
using parameter_view = parameter_reference<const double, const std::int32_t, const bool>;

// The parameters of kind's record in settings, in the order the JSON summary lists them.
std::vector<parameter_slot> method_parameter_slots(method_kind kind, method_settings& settings);
std::vector<parameter_view> method_parameter_views(method_kind kind,
                                                   const method_settings& settings);

// The first parameter of kind's record with a value the method is not meant for.
std::optional<parameter_problem> first_parameter_problem(method_kind kind,
                                                         const method_settings& settings);

}  // namespace lumora
