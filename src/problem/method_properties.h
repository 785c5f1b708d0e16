#pragma once

namespace lumora {

// The Cauchy method's parameters as the user enters them. The count is held as a real; the run
// driver truncates it to an integer.
struct Cauchy_properties {
    double gradient_tolerance = 1e-7;
    double min_distance = 1e-10;
    double max_iterations = 1e8;
};

// The random search's parameters as the user enters them; mixture lies in [0, 1].
struct random_properties {
    double mixture = 0.1;
    double max_unsuccessful = 100;
    double radius = 0.01;
};

}  // namespace lumora
