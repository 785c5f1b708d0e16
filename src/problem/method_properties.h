#pragma once

#include "optimization/method_parameters.h"

namespace lumora {

// The Cauchy method's parameters as the user enters them, starting at the method's defaults.
// The count is held as a real; the run driver truncates it to an integer.
struct Cauchy_properties {
    double gradient_tolerance = Cauchy_parameters{}.gradient_tolerance;
    double min_distance = Cauchy_parameters{}.min_distance;
    double max_iterations = Cauchy_parameters{}.max_iterations;

    bool operator==(const Cauchy_properties&) const = default;
};

// The random search's parameters as the user enters them, starting at the method's defaults;
// mixture lies in [0, 1].
struct random_properties {
    double mixture = random_parameters{}.mixture;
    double max_unsuccessful = random_parameters{}.max_unsuccessful;
    double radius = random_parameters{}.radius;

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

}  // namespace lumora
