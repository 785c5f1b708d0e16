/*
 * Turns the values entered as doubles into the records the Cauchy and random methods run with, and
 * finds the first value to refuse. The check of a method's own parameters runs on the converted
 * record, so a count is judged after its truncation. The evaluation budget has no place in those
 * records and is therefore judged separately, as the entered double, once the method's own
 * parameters have passed.
 */
#include "problem/method_properties.h"

#include "support/checked_conversion.h"

namespace lumora {

Cauchy_parameters method_parameters(const Cauchy_properties& properties) {
    return {.gradient_tolerance = properties.gradient_tolerance,
            .min_distance = properties.min_distance,
            .max_iterations = truncate_to_int32(properties.max_iterations)};
}

random_parameters method_parameters(const random_properties& properties) {
    return {.radius = properties.radius,
            .max_unsuccessful = truncate_to_int32(properties.max_unsuccessful),
            .mixture = properties.mixture};
}

// The bindings name the five member records in declaration order, so a sixth record stops this
// from compiling. A new field inside one of the records does not: it goes uncompared until it is
// added here.
bool operator==(const further_method_parameters& a, const further_method_parameters& b) {
    const auto& [ga, sa, na, ba, ma] = a;
    const auto& [gb, sb, nb, bb, mb] = b;
    return ga.learning_rate == gb.learning_rate && ga.momentum == gb.momentum &&
           ga.nesterov == gb.nesterov && ga.gradient_tolerance == gb.gradient_tolerance &&
           ga.max_iterations == gb.max_iterations &&
           sa.gradient_tolerance == sb.gradient_tolerance && sa.min_distance == sb.min_distance &&
           sa.max_iterations == sb.max_iterations &&
           na.gradient_tolerance == nb.gradient_tolerance &&
           na.max_iterations == nb.max_iterations &&
           ba.gradient_tolerance == bb.gradient_tolerance &&
           ba.max_iterations == bb.max_iterations && ma.x_tolerance == mb.x_tolerance &&
           ma.f_tolerance == mb.f_tolerance;
}

std::uint64_t evaluation_budget(double max_evaluations) {
    return truncate_to_uint64(max_evaluations);
}

namespace {

std::optional<parameter_problem> budget_problem(double max_evaluations) {
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
    // Both bounds themselves are accepted.
    if (!(max_evaluations >= max_evaluations_minimum &&
          max_evaluations <= max_evaluations_maximum)) {
        return parameter_problem{"max_evaluations", max_evaluations_minimum,
                                 max_evaluations_maximum};
    }
    return std::nullopt;
}

}  // namespace

std::optional<parameter_problem> first_problem(const Cauchy_properties& properties) {
    if (std::optional<parameter_problem> problem = method_parameters(properties).first_problem()) {
        return problem;
    }
    return budget_problem(properties.max_evaluations);
}

std::optional<parameter_problem> first_problem(const random_properties& properties) {
    if (std::optional<parameter_problem> problem = method_parameters(properties).first_problem()) {
        return problem;
    }
    return budget_problem(properties.max_evaluations);
}

}  // namespace lumora
