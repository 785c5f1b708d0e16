#include "cli/json_summary.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <span>

#include "cli/json_numbers.h"
#include "optimization/cauchy_optimization.h"
#include "optimization/random_optimization.h"
#include "problem/clumora_doc.h"
#include "problem/function_formula.h"

namespace lumora {

namespace {

using json = nlohmann::ordered_json;

json method_inputs(const optimization& method) {
    json object;
    if (const auto* cauchy = dynamic_cast<const Cauchy_optimization*>(&method)) {
        object["method"] = "cauchy";
        json parameters;
        put_number(parameters, "gradient_tolerance", cauchy->parameters.gradient_tolerance);
        put_number(parameters, "min_distance", cauchy->parameters.min_distance);
        parameters["max_iterations"] = cauchy->parameters.max_iterations;
        object["parameters"] = std::move(parameters);
    } else if (const auto* random = dynamic_cast<const random_optimization*>(&method)) {
        object["method"] = "random";
        json parameters;
        put_number(parameters, "mixture", random->parameters.mixture);
        parameters["max_unsuccessful"] = random->parameters.max_unsuccessful;
        put_number(parameters, "radius", random->parameters.radius);
        object["parameters"] = std::move(parameters);
    }
    return object;
}

}  // namespace

std::string json_summary(const ClumoraDoc& doc, const json_inputs& inputs,
                         const run_summary& summary) {
    const optimization& result = *doc.optimizer;

    json in = method_inputs(result);
    // Written only for a run with a budget, so that the summary of a run without one reads as
    // it always has.
    if (doc.run_budget() != 0 && in.contains("parameters")) {
        in["parameters"]["max_evaluations"] = doc.run_budget();
    }
    // A formula stands in the function box with no entry selected.
    const std::optional<std::string> formula = typed_formula(doc.settings.function_text);
    in["function_index"] = formula ? -1 : inputs.function_index;
    in["function_name"] = result.objective->name;
    if (formula) {
        in["formula"] = *formula;
    }
    in["extremum"] = result.sought == extremum::maximum ? "max" : "min";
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
