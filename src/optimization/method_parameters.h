#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumora {

// A parameter with a value its method is not meant for: the parameter's name and the range its
// value must lie in, both ends included. Where parameters are entered (the property dialogs,
// lumora-cli's options, problem documents) such a value is refused; a method itself runs with
// any value, each with a defined effect.
struct parameter_problem {
    std::string_view parameter;
    double minimum = 0.0;
    double maximum = 0.0;

    bool operator==(const parameter_problem&) const = default;
};

// The Cauchy method's parameters with the values every new problem starts from. The method
// object, the settings' property record (and through it the property dialog's fields) and
// lumora-cli's --help all take their defaults from here.
struct Cauchy_parameters {
    double gradient_tolerance = 1e-7;
    double min_distance = 1e-10;
    std::int32_t max_iterations = 100000000;

    // The first parameter with a value the method is not meant for, or nothing: every value is
    // meant, each with its effect (a bound of zero or below allows one step, a tolerance or
    // distance that is not a number ends the run after its first step).
    [[nodiscard]] std::optional<parameter_problem> first_problem() const { return std::nullopt; }
    [[nodiscard]] bool valid() const { return !first_problem(); }
};

// The random search's parameters with their starting values, read the same way.
struct random_parameters {
    double radius = 0.01;
    std::int32_t max_unsuccessful = 100;
    double mixture = 0.1;

    // The mixture is the probability of drawing a trial point from the whole rectangle.
    static constexpr double mixture_minimum = 0.0;
    static constexpr double mixture_maximum = 1.0;

    // The first parameter with a value the method is not meant for, or nothing: a mixture
    // outside [0, 1] or not a number. A radius or count of any value is meant as it is.
    [[nodiscard]] std::optional<parameter_problem> first_problem() const {
        if (!(mixture >= mixture_minimum && mixture <= mixture_maximum)) {
            return parameter_problem{"mixture", mixture_minimum, mixture_maximum};
        }
        return std::nullopt;
    }
    [[nodiscard]] bool valid() const { return !first_problem(); }
};

// Gradient descent or ascent with a fixed step: heavy-ball momentum, or Nesterov's variant
// when nesterov is set.
struct gradient_parameters {
    double learning_rate = 0.01;
    double momentum = 0.0;
    bool nesterov = false;
    double gradient_tolerance = 1e-7;
    std::int32_t max_iterations = 100000;

    static constexpr double momentum_minimum = 0.0;
    static constexpr double momentum_maximum = 1.0;

    // The first parameter with a value the method is not meant for: a momentum outside [0, 1]
    // or not a number.
    [[nodiscard]] std::optional<parameter_problem> first_problem() const {
        if (!(momentum >= momentum_minimum && momentum <= momentum_maximum)) {
            return parameter_problem{"momentum", momentum_minimum, momentum_maximum};
        }
        return std::nullopt;
    }
    [[nodiscard]] bool valid() const { return !first_problem(); }
};

// The textbook steepest descent or ascent with an exact line search and no step limit.
struct steepest_parameters {
    double gradient_tolerance = 1e-7;
    double min_distance = 1e-10;
    std::int32_t max_iterations = 100000;

    [[nodiscard]] std::optional<parameter_problem> first_problem() const { return std::nullopt; }
    [[nodiscard]] bool valid() const { return !first_problem(); }
};

// Newton's method with a finite-difference Hessian and a backtracking line search.
struct newton_parameters {
    double gradient_tolerance = 1e-7;
    std::int32_t max_iterations = 1000;

    [[nodiscard]] std::optional<parameter_problem> first_problem() const { return std::nullopt; }
    [[nodiscard]] bool valid() const { return !first_problem(); }
};

// BFGS with a strong-Wolfe line search.
struct bfgs_parameters {
    double gradient_tolerance = 1e-7;
    std::int32_t max_iterations = 1000;

    [[nodiscard]] std::optional<parameter_problem> first_problem() const { return std::nullopt; }
    [[nodiscard]] bool valid() const { return !first_problem(); }
};

// The Nelder-Mead simplex method; it also stops after 200 n iterations or 200 n evaluations.
struct nelder_mead_parameters {
    double x_tolerance = 1e-4;
    double f_tolerance = 1e-4;

    [[nodiscard]] std::optional<parameter_problem> first_problem() const { return std::nullopt; }
    [[nodiscard]] bool valid() const { return !first_problem(); }
};

}  // namespace lumora
