#include "problem/property_exchange.h"

#include "problem/parameter_field.h"

namespace lumora {

namespace {

constexpr double mixture_minimum = 0.0;
constexpr double mixture_maximum = 1.0;

// Reads field `index` into target; the failure when its text holds no number.
std::optional<exchange_failure> exchange_field(const property_field_texts& texts, std::size_t index,
                                               double& target) {
    const std::optional<double> value = read_parameter_field(texts.at(index));
    if (!value) {
        return exchange_failure{index, std::string(enter_a_number_message)};
    }
    target = *value;
    return std::nullopt;
}

}  // namespace

property_field_texts texts_for_fields(const Cauchy_properties& properties) {
    return {format_parameter_field(properties.gradient_tolerance),
            format_parameter_field(properties.min_distance),
            format_parameter_field(properties.max_iterations)};
}

property_field_texts texts_for_fields(const random_properties& properties) {
    return {format_parameter_field(properties.mixture),
            format_parameter_field(properties.max_unsuccessful),
            format_parameter_field(properties.radius)};
}

std::optional<exchange_failure> exchange_from_fields(Cauchy_properties& properties,
                                                     const property_field_texts& texts) {
    if (auto failure = exchange_field(texts, 0, properties.gradient_tolerance)) {
        return failure;
    }
    if (auto failure = exchange_field(texts, 1, properties.min_distance)) {
        return failure;
    }
    return exchange_field(texts, 2, properties.max_iterations);
}

std::optional<exchange_failure> exchange_from_fields(random_properties& properties,
                                                     const property_field_texts& texts) {
    if (auto failure = exchange_field(texts, 0, properties.mixture)) {
        return failure;
    }
    if (properties.mixture < mixture_minimum || properties.mixture > mixture_maximum) {
        return exchange_failure{0, number_between_message(mixture_minimum, mixture_maximum)};
    }
    if (auto failure = exchange_field(texts, 1, properties.max_unsuccessful)) {
        return failure;
    }
    return exchange_field(texts, 2, properties.radius);
}

}  // namespace lumora
