/*
 * Turns finished runs and their summaries into the JSON text that lumora-cli reports. Each run's
 * object is built from two halves, the inputs it was given and the results it reached, and the
 * single-run and comparison forms share the same helpers. Fields appear in the file in the order
 * they are assigned, because ordered_json keeps insertion order, so moving an assignment changes
 * the output.
 */
#include "cli/json_summary.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <span>

#include "cli/json_numbers.h"
#include "optimization/method_catalog.h"
#include "problem/clumora_doc.h"
#include "problem/function_formula.h"

namespace lumora {

namespace {

using json = nlohmann::ordered_json;

// Each parameter view is written by the first of its real, count and flag pointers that is set; a
// view with none of them adds no field. Reals go through put_number so that a non-finite one still
// leaves a readable trace.
json method_inputs(const optimization_method& method) {
    json object;
    object["method"] = method_name(method.kind);
    json parameters;
    for (const parameter_view& parameter : method_parameter_views(method.kind, method.parameters)) {
        const std::string name(parameter.name);
        if (parameter.real != nullptr) {
            put_number(parameters, name, *parameter.real);
        } else if (parameter.count != nullptr) {
            parameters[name] = *parameter.count;
        } else if (parameter.flag != nullptr) {
            parameters[name] = *parameter.flag;
        }
    }
    object["parameters"] = std::move(parameters);
    return object;
}

// The results of one run.
json run_results(const optimization_run& result, const run_summary& summary) {
    // The last approximation is the reported point, so the run must hold at least one.
    const RealVector point = result.approximations().back();
    json out;
    put_vector(out, "point", point);
    // The objective is evaluated again here; the evaluation count below is taken from the summary.
    put_number(out, "value", result.problem.objective->value(point));
    out["iteration_count"] = result.iteration_count;
    out["approximation_count"] = result.approximations().size();
    out["step_count"] = summary.steps;
    out["evaluation_count"] = summary.evaluations;
    // Converted to seconds with a fraction: 1500 ms is written as 1.5.
    out["elapsed_seconds"] = std::chrono::duration<double>(summary.elapsed).count();
    out["end_reason"] = run_end_identifier(summary.reason);
    out["end_message"] = run_end_message(summary);
    return out;
}

// The method's inputs with the run's evaluation budget among its parameters. The budget is
// written only for a run with one, so that the summary of a run without one reads as it always
// has.
json budgeted_method_inputs(const ClumoraDoc& doc, const optimization_run& run) {
    json in = method_inputs(run.method);
    // A budget of 0 means none. For a method without parameters the field is still null here, and
    // indexing it turns it into an object.
    if (doc.run_budget() != 0 && in.contains("parameters")) {
        in["parameters"]["max_evaluations"] = doc.run_budget();
    }
    return in;
}

// The object of one run: its inputs and its results.
json run_object(const ClumoraDoc& doc, const optimization_run& result, const json_inputs& inputs,
                const run_summary& summary) {
    json in = budgeted_method_inputs(doc, result);
    // A formula stands in the function box with no entry selected.
    const std::optional<std::string> formula = typed_formula(doc.settings.function_text);
    // With a formula the index is -1, whatever index the inputs carry.
    in["function_index"] = formula ? -1 : inputs.function_index;
    in["function_name"] = result.problem.objective->name;
    if (formula) {
        in["formula"] = *formula;
    }
    in["extremum"] = result.problem.sought == extremum::maximum ? "max" : "min";
    put_vector(in, "first_corner", result.problem.rectangle[0]);
    put_vector(in, "second_corner", result.problem.rectangle[1]);
    put_vector(in, "start_point", result.start_point);
    // Tests presence, not value: a seed of 0 is written too.
    if (inputs.seed) {
        in["seed"] = *inputs.seed;
    }

    json object;
    object["inputs"] = std::move(in);
    object["results"] = run_results(result, summary);
    return object;
}

}  // namespace

std::string json_summary(const ClumoraDoc& doc, const json_inputs& inputs,
                         const run_summary& summary) {
    return run_object(doc, *doc.first_run(), inputs, summary).dump(2) + "\n";
}

// summaries[i] must belong to runs()[i], so there must be at least one run and no fewer summaries
// than runs.
std::string json_summary(const ClumoraDoc& doc, const json_inputs& inputs,
                         const std::vector<run_summary>& summaries, bool compared) {
    const std::vector<const optimization_run*> runs = doc.runs();
    if (!compared) {
        return json_summary(doc, inputs, summaries.front());
    }
    // The first run appears twice in a comparison: at the top level and as the first entry of
    // "runs". The entries leave out the function, rectangle and start point, which stand only in
    // the top-level inputs.
    json object = run_object(doc, *runs.front(), inputs, summaries.front());
    json list = json::array();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        json run = budgeted_method_inputs(doc, *runs[i]);
        run["results"] = run_results(*runs[i], summaries[i]);
        list.push_back(std::move(run));
    }
    object["runs"] = std::move(list);
    return object.dump(2) + "\n";
}

}  // namespace lumora
