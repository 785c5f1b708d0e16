#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "problem/method_properties.h"

namespace lumora {

// The four edit fields of either property dialog, in tab order: the method's three parameters,
// then the evaluation budget.
inline constexpr std::array<int, 4> property_field_ids = {1012, 1013, 1021, 1022};

// The texts of the four fields, in tab order (1012, 1013, 1021, 1022).
using property_field_texts = std::array<std::string, 4>;

// Why an exchange from the fields stopped: the field (its index in tab order) and the message
// the user is shown.
struct exchange_failure {
    std::size_t field = 0;
    std::string message;
};

// The fields' texts when a dialog opens: each value as "%.*g" with precision 15.
// Cauchy: 1012 gradient_tolerance, 1013 min_distance, 1021 max_iterations, 1022
// max_evaluations.
property_field_texts texts_for_fields(const Cauchy_properties& properties);
// Random search: 1012 mixture, 1013 max_unsuccessful, 1021 radius, 1022 max_evaluations.
property_field_texts texts_for_fields(const random_properties& properties);

// The exchange from the fields on OK, field by field in tab order: each text is read as a
// parameter field (read_parameter_field) and stored at once, then checked against the range
// that the properties give it (first_problem): the random search's mixture lies in [0, 1],
// the budget from 0 to max_evaluations_maximum. The exchange stops at the first failure, which it
// returns; the fields before it keep the values just stored (so does an out-of-range mixture), the
// later ones keep theirs.
std::optional<exchange_failure> exchange_from_fields(Cauchy_properties& properties,
                                                     const property_field_texts& texts);
std::optional<exchange_failure> exchange_from_fields(random_properties& properties,
                                                     const property_field_texts& texts);

}  // namespace lumora
