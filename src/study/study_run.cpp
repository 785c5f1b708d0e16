#include "study/study_run.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "numeric/random_source.h"
#include "problem/clumora_doc.h"
#include "problem/function_formula.h"

namespace lumora {

std::string_view study_method_identifier(study_method method) {
    return method_name(method);
}

// Compares methods by their enum values, so runs with equal index and method are equivalent, as
// sorting requires.
bool runs_in_order(const study_run& a, const study_run& b) {
    if (a.index != b.index) {
        return a.index < b.index;
    }
    return a.method < b.method;
}

study_run run_from_start(const Function_Method& settings, study_method method, std::uint64_t index,
                         const RealVector& start, std::uint32_t seed, const run_controls& controls,
                         const target_recording& recording) {
    constexpr std::int32_t seeks_maximum = 0;
    target_recorder recorder(recording.f_opt, settings.extremum_kind == seeks_maximum);
    // Each run evaluates a problem of its own: a study's runs go on several threads at once,
    // and a formula may not be evaluated on several at once.
    const auto dimension = static_cast<std::int32_t>(std::min<std::size_t>(
        settings.second_corner.size(), std::numeric_limits<std::int32_t>::max()));
    std::unique_ptr<function> objective =
        make_objective(settings.function_index, settings.function_text, dimension);
    const optimization_problem problem = committed_problem(settings, std::move(objective));
    random_source source(seed);
    // The recorder watches the run's own count of evaluations, so that the objective is
    // evaluated as in a run that records nothing.
    const run_controls* used = &controls;
    run_controls watched;
    if (recording.record) {
        watched = controls;
        watched.watcher = &recorder;
        used = &watched;
    }
    const optimization_run record =
        run_optimization(problem, committed_method(settings, method), start, source, *used);
    const run_summary& summary = record.summary;

    study_run run;
    run.index = index;
    run.method = method;
    run.start = start;
    if (method == method_kind::random) {
        run.seed = seed;
    }
    run.point = record.approximations().back();
    run.value = record.problem.objective->value(run.point);
    run.step_count = summary.steps;
    run.evaluation_count = summary.evaluations;
    run.max_evaluations = controls.max_evaluations;
    run.end_reason = summary.reason;
    if (recording.record) {
        run.record = recorder.finish(summary.evaluations);
    }
    return run;
}

}  // namespace lumora
