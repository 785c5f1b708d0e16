#include "problem/property_exchange.h"

#include <string_view>

#include "problem/parameter_field.h"

namespace lumora {

namespace {

// A dialog's record: each field's member and the name of the parameter it holds, in tab order.
template <typename Properties>
struct field_members {
    double Properties::*member;
    std::string_view parameter;
};

constexpr std::array<field_members<Cauchy_properties>, 4> cauchy_fields = {
    {{&Cauchy_properties::gradient_tolerance, "gradient_tolerance"},
     {&Cauchy_properties::min_distance, "min_distance"},
     {&Cauchy_properties::max_iterations, "max_iterations"},
     {&Cauchy_properties::max_evaluations, "max_evaluations"}}};

constexpr std::array<field_members<random_properties>, 4> random_fields = {
    {{&random_properties::mixture, "mixture"},
     {&random_properties::max_unsuccessful, "max_unsuccessful"},
     {&random_properties::radius, "radius"},
     {&random_properties::max_evaluations, "max_evaluations"}}};

// Each field's value as the field shows it.
template <typename Properties>
property_field_texts field_texts(const Properties& properties,
                                 const std::array<field_members<Properties>, 4>& fields) {
    property_field_texts texts;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        texts.at(index) = format_parameter_field(properties.*fields[index].member);
    }
    return texts;
}

// Field by field in tab order: the text is read and stored, and then, as the method's
// parameters tell, the value is checked to lie in its range. Stops at the first failure.
template <typename Properties>
std::optional<exchange_failure> exchange_fields(
    Properties& properties, const property_field_texts& texts,
    const std::array<field_members<Properties>, 4>& fields) {
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const std::optional<double> value = read_parameter_field(texts.at(index));
        if (!value) {
            return exchange_failure{index, std::string(enter_a_number_message)};
        }
        properties.*fields[index].member = *value;
        const std::optional<parameter_problem> problem = first_problem(properties);
        if (problem && problem->parameter == fields[index].parameter) {
            return exchange_failure{index,
                                    number_between_message(problem->minimum, problem->maximum)};
        }
    }
    return std::nullopt;
}

}  // namespace

property_field_texts texts_for_fields(const Cauchy_properties& properties) {
    return field_texts(properties, cauchy_fields);
}

property_field_texts texts_for_fields(const random_properties& properties) {
    return field_texts(properties, random_fields);
}

std::optional<exchange_failure> exchange_from_fields(Cauchy_properties& properties,
                                                     const property_field_texts& texts) {
    return exchange_fields(properties, texts, cauchy_fields);
}

std::optional<exchange_failure> exchange_from_fields(random_properties& properties,
                                                     const property_field_texts& texts) {
    return exchange_fields(properties, texts, random_fields);
}

}  // namespace lumora
