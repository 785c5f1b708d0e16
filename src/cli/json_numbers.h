#pragma once

#include <nlohmann/json.hpp>

#include <span>
#include <string>

namespace lumora {

// Numbers in lumora-cli's JSON files: each reads back as the same double; one that is not
// finite is written as null, with a sibling field "<name>_nonfinite" saying "nan", "inf" or
// "-inf" (for a list, a list of those texts and nulls).

// Sets object[name] to x, or to null with object[name + "_nonfinite"] saying which.
void put_number(nlohmann::ordered_json& object, const std::string& name, double x);

// Sets object[name] to the list of the coordinates, as put_number does for each.
void put_vector(nlohmann::ordered_json& object, const std::string& name, std::span<const double> v);

}  // namespace lumora
