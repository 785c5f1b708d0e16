#pragma once

#include <cstdint>

namespace lumora {

// The Cauchy method's parameters with the values every new problem starts from. The method
// object, the settings' property record (and through it the property dialog's fields) and
// lumora-cli's --help all take their defaults from here.
struct Cauchy_parameters {
    double gradient_tolerance = 1e-7;
    double min_distance = 1e-10;
    std::int32_t max_iterations = 100000000;
};

// The random search's parameters with their starting values, read the same way.
struct random_parameters {
    double radius = 0.01;
    std::int32_t max_unsuccessful = 100;
    double mixture = 0.1;
};

}  // namespace lumora
