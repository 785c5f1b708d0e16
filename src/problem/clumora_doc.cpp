/*
 * Runs the optimization methods on the committed settings and keeps their records. build_optimizer
 * comes first: it drops the old result and installs the new problem. take_runs then moves the
 * records into a run_set, whose methods make the runs, and give_back_runs moves them back, so a
 * worker can own them meanwhile. The first record is the first method's, and compared source i
 * belongs to record i + 1, so both lists must be shortened together. When a command's run throws,
 * run_failed empties the result before the exception goes on.
 */
#include "problem/clumora_doc.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <stdexcept>
#include <utility>

#include "numeric/objective_functions.h"
#include "numeric/random_source.h"
#include "problem/examples.h"
#include "problem/function_formula.h"
#include "problem/method_properties.h"

namespace lumora {

std::unique_ptr<function> make_objective(std::int32_t function_index, std::int32_t n) {
    switch (function_index) {
        case 1:
            return std::make_unique<my_function_1>(n);
        case 2:
            return std::make_unique<my_function_2>(n);
        default:
            return std::make_unique<dome_function>(n);
    }
}

method_settings method_settings_of(const Function_Method& settings) {
    method_settings parameters;
    // The two dialogs hold their values in their own form and need converting; the further
    // methods' parameters are copied as they stand.
    parameters.cauchy = method_parameters(settings.cauchy_dialog);
    parameters.random = method_parameters(settings.random_dialog);
    parameters.gradient = settings.further_methods.gradient;
    parameters.steepest = settings.further_methods.steepest;
    parameters.newton = settings.further_methods.newton;
    parameters.bfgs = settings.further_methods.bfgs;
    parameters.nelder_mead = settings.further_methods.nelder_mead;
    return parameters;
}

optimization_problem committed_problem(const Function_Method& settings) {
    const std::size_t n = settings.second_corner.size();
    // The size is capped before the cast, since one beyond the 32-bit range would not survive the
    // conversion.
    const auto dimension = static_cast<std::int32_t>(
        std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max()));
    return committed_problem(
        settings, make_objective(settings.function_index, settings.function_text, dimension));
}

optimization_problem committed_problem(const Function_Method& settings,
                                       std::shared_ptr<const function> objective) {
    optimization_problem problem;
    problem.objective = std::move(objective);
    problem.rectangle = {settings.first_corner, settings.second_corner};
    // Only 0 means a maximum; every other value is taken as a minimum.
    problem.sought = settings.extremum_kind == 0 ? extremum::maximum : extremum::minimum;
    for (const example_problem& example : example_gallery()) {
        // The objective must not be null here. Examples are matched by exact equality of formula
        // and name, so the same function written differently gets no known minima.
        if (example.formula == problem.objective->name) {
            for (const known_minimum& minimum : example.minima) {
                problem.known_minima.push_back(minimum.point);
            }
            break;
        }
    }
    return problem;
}

optimization_method committed_method(const Function_Method& settings, method_kind kind) {
    return {kind, method_settings_of(settings)};
}

std::uint64_t run_budget_of(const Function_Method& settings, method_kind kind) {
    return evaluation_budget(kind == method_kind::random ? settings.random_dialog.max_evaluations
                                                         : settings.cauchy_dialog.max_evaluations);
}

run_summary ClumoraDoc::run_committed_settings(const run_controls& controls) {
    // Kept outside the try block: a formula that doesn't read throws before anything is dropped,
    // and run_failed would then discard a previous result that is still valid.
    build_optimizer();
    run_summary summary;
    try {
        summary = run_optimizer(controls);
    } catch (...) {
        run_failed();
        throw;
    }
    finish_run();
    return summary;
}

std::vector<run_summary> ClumoraDoc::run_all_methods(const run_controls& controls) {
    // Must precede the copy of the random source. Building may itself draw a random start point,
    // and a copy taken earlier would not be in the state the first run begins with.
    build_optimizer();
    // The state the first run draws from; each further run draws from a copy of it.
    const random_source first_source = program_random_source();
    std::vector<run_summary> summaries;
    try {
        summaries.push_back(run_optimizer(controls));
    } catch (...) {
        run_failed();
        throw;
    }
    finish_run();
    // The first run's result is kept, but no further method is started.
    if (ends_a_sequence(summaries.back().reason)) {
        return summaries;
    }
    std::vector<run_summary> further = run_further_methods(first_source, controls);
    summaries.insert(summaries.end(), further.begin(), further.end());
    return summaries;
}

bool ends_a_sequence(run_end reason) {
    return reason == run_end::stop_requested || reason == run_end::memory_limit ||
           reason == run_end::out_of_memory;
}

std::vector<run_summary> ClumoraDoc::run_further_methods(const random_source& first_source,
                                                         const run_controls& controls) {
    assert(!records_.empty());
    // The records leave the document here. If a further run throws, they are destroyed with this
    // local, the first method's record included.
    run_set runs = take_runs();
    std::vector<run_summary> summaries;
    try {
        summaries = runs.run_further(first_source, controls);
    } catch (...) {
        run_failed();
        throw;
    }
    give_back_runs(std::move(runs));
    return summaries;
}

std::vector<run_summary> run_set::run_further(const random_source& first_source,
                                              const run_controls& controls) {
    assert(!records.empty());
    const std::vector<method_kind> methods = methods_to_run(settings);
    // A copy, not a reference: push_back below may reallocate records and leave a reference to the
    // first one dangling.
    const RealVector first_start = records.front().start_point;
    std::vector<run_summary> summaries;
    // Starts at 1 because method 0 made the record that is already there.
    for (std::size_t i = 1; i < methods.size(); ++i) {
        // Each run is handed its own stored copy, so that first_source stays as it was for the
        // next method and the source list grows in step with the records.
        compared_sources.push_back(first_source);
        run_controls budgeted = controls;
        budgeted.max_evaluations = run_budget_of(settings, methods[i]);
        records.push_back(run_optimization(problem, committed_method(settings, methods[i]),
                                           first_start, compared_sources.back(), budgeted));
        summaries.push_back(records.back().summary);
        // Checked after storing, so the run that was cut short is still kept and reported.
        if (ends_a_sequence(summaries.back().reason)) {
            break;
        }
    }
    return summaries;
}

std::vector<run_summary> run_set::run_compared(const run_controls& controls) {
    assert(restart_point);
    std::vector<run_summary> summaries;
    // Counts the records that belong to the new start. It begins at 1 because record 0 is the
    // first method's, which this loop doesn't make again.
    std::size_t made = 1;
    for (; made < records.size(); ++made) {
        optimization_run& run = records[made];
        // Each with its own method's budget, as when it first ran.
        run_controls budgeted = controls;
        budgeted.max_evaluations = run_budget_of(settings, run.kind());
        run = restart_optimization(run, *restart_point, compared_sources[made - 1], budgeted);
        summaries.push_back(run.summary);
        if (ends_a_sequence(summaries.back().reason)) {
            // The break skips the loop's own increment, so the interrupted run is counted here.
            // With four records and a stop in record 2, made becomes 3, leaving three records and
            // two sources.
            ++made;
            break;
        }
    }
    // A compared run that was not made again is of the start before: it goes, with its source.
    records.resize(std::min(records.size(), made));
    // Needs at least one record, since the size is unsigned and 0 - 1 would wrap round.
    compared_sources.resize(records.size() - 1);
    return summaries;
}

run_set ClumoraDoc::take_runs() {
    assert(problem_.objective);
    // The copies first: should one fail, the document still holds its runs.
    run_set runs;
    runs.settings = result_settings_;
    runs.budget = run_budget_;
    runs.problem = problem_;
    runs.start = run_start_point;
    runs.restart_point = std::move(restart_point_);
    // An optional that was moved from still counts as holding a value. Without the reset, the next
    // take_runs would hand out a restart that nobody prepared.
    restart_point_.reset();
    runs.records = std::move(records_);
    runs.compared_sources = std::move(compared_sources_);
    records_.clear();
    compared_sources_.clear();
    return runs;
}

// Only the records and their sources return. The problem, settings and budget were copied out and
// are still in the document, while the restart point is used up.
void ClumoraDoc::give_back_runs(run_set runs) {
    records_ = std::move(runs.records);
    compared_sources_ = std::move(runs.compared_sources);
}

void ClumoraDoc::set_result(std::vector<optimization_run> runs) {
    assert(!runs.empty());
    problem_ = runs.front().problem;
    run_start_point = runs.front().start_point;
    // One source for each run after the first. The count, like the problem and start above, is
    // read before runs is moved from.
    compared_sources_.assign(runs.size() - 1, program_random_source());
    records_ = std::move(runs);
    finish_run();
}

void ClumoraDoc::replace_objective(const std::shared_ptr<const function>& objective) {
    problem_.objective = objective;
    // Each record carries its own problem, and a restart is given the record rather than problem_,
    // so changing problem_ alone would leave restarts on the old objective.
    for (optimization_run& run : records_) {
        run.problem.objective = objective;
    }
}

// The pointers lead into records_ and hold only until it next changes, as through a build,
// take_runs or set_result.
std::vector<const optimization_run*> ClumoraDoc::runs() const {
    std::vector<const optimization_run*> all;
    all.reserve(records_.size());
    for (const optimization_run& run : records_) {
        all.push_back(&run);
    }
    return all;
}

void ClumoraDoc::build_optimizer() {
    const RealVector& c0 = settings.first_corner;
    const RealVector& c1 = settings.second_corner;
    const std::size_t n = c1.size();
    // The committed points always share one length of at least 1.
    assert(n >= 1 && c0.size() == n && settings.initial_point.size() == n);

    // The problem, the budget and the copy of the settings are made in locals first, so that an
    // exception from any of them leaves the document untouched.
    optimization_problem problem = committed_problem(settings);
    const std::uint64_t budget = run_budget_of(settings, methods_to_run(settings).front());
    Function_Method committed = settings;
    // From here on the previous result is gone: if memory runs out, no result at all is left
    // rather than a half-built one, and the failure ends the command.
    records_.clear();
    compared_sources_.clear();
    restart_point_.reset();
    // Stays 0 until finish_run has a record to judge by.
    two_dimensional = 0;
    // Reads the rectangle from the local problem, so it must come before the move below.
    run_start_point =
        start_within(settings.initial_point, problem.rectangle, program_random_source());
    problem_ = std::move(problem);
    // Remembered apart from the settings so that copy_of_objective can build the same function
    // after the settings have changed.
    objective_index_ = settings.function_index;
    objective_text_ = settings.function_text;
    objective_dimension_ = static_cast<std::int32_t>(
        std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max()));
    run_budget_ = budget;
    result_settings_ = std::move(committed);
}

problem_document ClumoraDoc::current_problem() const {
    return problem_of(settings, session.seed());
}

// Goes through the same run_set a worker would use, so both ways of running share run_first.
run_summary ClumoraDoc::run_optimizer(const run_controls& controls) {
    run_set runs = take_runs();
    run_summary summary;
    try {
        summary = runs.run_first(controls);
    } catch (...) {
        // The caller calls run_failed: until then the document holds the runs as they were.
        give_back_runs(std::move(runs));
        throw;
    }
    give_back_runs(std::move(runs));
    return summary;
}

run_summary run_set::run_first(const run_controls& controls) {
    run_controls budgeted = controls;
    budgeted.max_evaluations = budget;
    // A prepared restart point is what tells a restart from a new run.
    if (restart_point) {
        assert(!records.empty());
        // The old record is replaced only once the restart has returned; if it throws, the record
        // is still there for the caller to give back.
        records.front() = restart_optimization(records.front(), *restart_point,
                                               program_random_source(), budgeted, first_path);
        // After a restart that runs to its end, the compared records still belong to the old
        // start. run_compared makes them again, or restart_from removes them.
        if (ends_a_sequence(records.front().summary.reason)) {
            // The compared runs are not made again: they are of the start before, and go.
            records.resize(1);
            compared_sources.clear();
        }
    } else {
        // A new run starts from empty lists, so its record becomes the first and no source is left
        // without a record.
        records.clear();
        compared_sources.clear();
        records.push_back(
            run_optimization(problem, committed_method(settings, methods_to_run(settings).front()),
                             start, program_random_source(), budgeted, first_path));
    }
    return records.front().summary;
}

// Takes the settings of the last build, since the editable ones may already name another method.
optimization_method ClumoraDoc::first_method() const {
    return committed_method(result_settings_, methods_to_run(result_settings_).front());
}

void ClumoraDoc::finish_run() {
    // Without a record two_dimensional keeps its value.
    if (records_.empty()) {
        return;
    }
    // The dimension is the length of the rectangle's second corner; only exactly 2 sets the flag.
    two_dimensional = problem_.rectangle[1].size() == 2 ? 1 : 0;
}

run_summary ClumoraDoc::restart_from(RealVector point, const run_controls& controls) {
    // Must come before run_optimizer, whose take_runs moves the point into the run_set.
    prepare_restart_from(std::move(point));
    run_summary summary;
    try {
        summary = run_optimizer(controls);
    } catch (...) {
        run_failed();
        throw;
    }
    // Only the first method is made again: the compared runs, of the start before, go.
    records_.resize(1);
    compared_sources_.clear();
    return summary;
}

// Only stores the point; nothing runs yet, and the existing records stay in place because the
// restart goes on from the first of them.
void ClumoraDoc::prepare_restart_from(RealVector point) {
    assert(!records_.empty());
    restart_point_ = std::move(point);
}

// Clears the result but keeps the problem, its settings and its budget, so problem() and
// copy_of_objective still answer after a failure.
void ClumoraDoc::run_failed() {
    records_.clear();
    compared_sources_.clear();
    restart_point_.reset();
    two_dimensional = 0;
}

// Built anew from the remembered index, text and dimension, so a wrapper installed by
// replace_objective is not part of the copy.
std::unique_ptr<function> ClumoraDoc::copy_of_objective() const {
    assert(problem_.objective);
    return make_objective(objective_index_, objective_text_, objective_dimension_);
}

}  // namespace lumora
