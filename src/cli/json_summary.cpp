#include "cli/json_summary.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <span>

#include "optimization/cauchy_optimization.h"
#include "optimization/random_optimization.h"
#include "problem/clumora_doc.h"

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

json method_inputs(const optimization& method) {
    json object;
    if (const auto* cauchy = dynamic_cast<const Cauchy_optimization*>(&method)) {
        object["method"] = "cauchy";
        json parameters;
        put_number(parameters, "gradient_tolerance", cauchy->gradient_tolerance);
        put_number(parameters, "min_distance", cauchy->min_distance);
        parameters["max_iterations"] = cauchy->max_iterations;
        object["parameters"] = std::move(parameters);
    } else if (const auto* random = dynamic_cast<const random_optimization*>(&method)) {
        object["method"] = "random";
        json parameters;
        put_number(parameters, "mixture", random->mixture);
        parameters["max_unsuccessful"] = random->max_unsuccessful;
        put_number(parameters, "radius", random->radius);
        object["parameters"] = std::move(parameters);
    }
    return object;
}

}  // namespace

std::string json_summary(const ClumoraDoc& doc, const json_inputs& inputs,
                         const run_summary& summary) {
    const optimization& result = *doc.optimizer;

    json in = method_inputs(result);
    in["function_index"] = inputs.function_index;
    in["function_name"] = result.objective->name;
    in["extremum"] = result.is_better(1.0, 0.0) == 1 ? "max" : "min";
    put_vector(in, "first_corner", result.rectangle[0]);
    put_vector(in, "second_corner", result.rectangle[1]);
    put_vector(in, "start_point", result.start_point);
    if (inputs.seed) {
        in["seed"] = *inputs.seed;
    }

    const RealVector point = result.approximations.back();
    json out;
    put_vector(out, "point", point);
    put_number(out, "value", result.objective->value(point));
    out["iteration_count"] = result.iteration_count;
    out["approximation_count"] = result.approximations.size();
    out["step_count"] = summary.steps;
    out["evaluation_count"] = summary.evaluations;
    out["elapsed_seconds"] = std::chrono::duration<double>(summary.elapsed).count();
    out["end_reason"] = run_end_identifier(summary.reason);
    out["end_message"] = run_end_message(summary);

    json object;
    object["inputs"] = std::move(in);
    object["results"] = std::move(out);
    return object.dump(2) + "\n";
}

}  // namespace lumora
