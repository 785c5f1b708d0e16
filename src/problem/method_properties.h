#pragma once

#include <cstdint>
#include <optional>

#include "optimization/method_parameters.h"

namespace lumora {

// The budget of objective evaluations of a run, as both property dialogs enter it: a whole
// number of evaluations, 0 for none (the default of a single run). Held as a real like the
// counts, and truncated toward zero when a run takes it.
inline constexpr double no_evaluation_budget = 0.0;
inline constexpr double max_evaluations_minimum = 0.0;
inline constexpr double max_evaluations_maximum = 18446744073709551615.0;  // 2^64 as a double

// The Cauchy method's parameters as the user enters them, starting at the method's defaults.
// The count is held as a real; the run driver truncates it to an integer.
struct Cauchy_properties {
    double gradient_tolerance = Cauchy_parameters{}.gradient_tolerance;
    double min_distance = Cauchy_parameters{}.min_distance;
    double max_iterations = Cauchy_parameters{}.max_iterations;
    double max_evaluations = no_evaluation_budget;

    bool operator==(const Cauchy_properties&) const = default;
};

// The random search's parameters as the user enters them, starting at the method's defaults;
// mixture lies in [0, 1].
struct random_properties {
    double mixture = random_parameters{}.mixture;
    double max_unsuccessful = random_parameters{}.max_unsuccessful;
    double radius = random_parameters{}.radius;
    double max_evaluations = no_evaluation_budget;

    bool operator==(const random_properties&) const = default;
};

// The parameters of the methods beyond the setup dialog's two, as they run; they start at the
// methods' defaults.
struct further_method_parameters {
    gradient_parameters gradient;
    steepest_parameters steepest;
    newton_parameters newton;
    bfgs_parameters bfgs;
    nelder_mead_parameters nelder_mead;
};
bool operator==(const further_method_parameters& a, const further_method_parameters& b);

// The parameters a method runs with: the values as entered, the counts truncated toward zero
// into 32-bit integers (saturating, and 0 for a value that is not a number).
Cauchy_parameters method_parameters(const Cauchy_properties& properties);
random_parameters method_parameters(const random_properties& properties);

// The budget a run takes from the entered value: truncated toward zero, saturating; 0 is none.
std::uint64_t evaluation_budget(double max_evaluations);

// The first entered value that is refused (a parameter of the method, then the budget below 0
// or above max_evaluations_maximum), or nothing.
std::optional<parameter_problem> first_problem(const Cauchy_properties& properties);
std::optional<parameter_problem> first_problem(const random_properties& properties);

}  // namespace lumora
