/*
 * Converts entered properties into run parameters, with one overload per method. Real values pass
 * unchanged, while the counts, entered as doubles, go through truncate_to_int32, so 99.9 becomes
 * 99.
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

}  // namespace lumora
