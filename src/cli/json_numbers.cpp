#include "cli/json_numbers.h"

#include <cmath>
#include <utility>

namespace lumora {

namespace {

using json = nlohmann::ordered_json;

// What a number that is not finite is called in the sibling field.
json nonfinite_name(double x) {
    if (std::isnan(x)) {
        return "nan";
    }
    if (std::isinf(x)) {
        return x > 0 ? "inf" : "-inf";
    }
    return nullptr;
}

}  // namespace

// Sets object[name] to x, or to null with object[name + "_nonfinite"] saying which.
void put_number(json& object, const std::string& name, double x) {
    if (std::isfinite(x)) {
        object[name] = x;
    } else {
        object[name] = nullptr;
        object[name + "_nonfinite"] = nonfinite_name(x);
    }
}

// Sets object[name] to the list of the coordinates, as put_number does for each.
void put_vector(json& object, const std::string& name, std::span<const double> v) {
    json values = json::array();
    json nonfinite = json::array();
    bool any_nonfinite = false;
    for (const double x : v) {
        values.push_back(std::isfinite(x) ? json(x) : json(nullptr));
        nonfinite.push_back(nonfinite_name(x));
        any_nonfinite = any_nonfinite || !std::isfinite(x);
    }
    object[name] = std::move(values);
    if (any_nonfinite) {
        object[name + "_nonfinite"] = std::move(nonfinite);
    }
}

}  // namespace lumora
