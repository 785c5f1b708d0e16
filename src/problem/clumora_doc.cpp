#include "problem/clumora_doc.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <stdexcept>
#include <utility>

#include "numeric/objective_functions.h"
#include "numeric/random_source.h"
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
    parameters.cauchy = method_parameters(settings.cauchy_dialog);
    parameters.random = method_parameters(settings.random_dialog);
    parameters.gradient = settings.further_methods.gradient;
    parameters.steepest = settings.further_methods.steepest;
    parameters.newton = settings.further_methods.newton;
    parameters.bfgs = settings.further_methods.bfgs;
    parameters.nelder_mead = settings.further_methods.nelder_mead;
    return parameters;
}

std::unique_ptr<optimization> make_optimizer(const Function_Method& settings, method_kind kind,
                                             std::unique_ptr<function> objective,
                                             const RealVector& c0, const RealVector& c1,
                                             const RealVector& start, random_source& source) {
    const bool maximize = settings.extremum_kind == 0;
    return make_optimization(kind, method_settings_of(settings), std::move(objective), c0, c1,
                             start, maximize, source);
}

std::unique_ptr<optimization> make_optimizer(const Function_Method& settings,
                                             std::unique_ptr<function> objective,
                                             const RealVector& c0, const RealVector& c1,
                                             const RealVector& start, random_source& source) {
    return make_optimizer(settings, methods_to_run(settings).front(), std::move(objective), c0, c1,
                          start, source);
}

std::uint64_t run_budget_of(const Function_Method& settings, method_kind kind) {
    return evaluation_budget(kind == method_kind::random ? settings.random_dialog.max_evaluations
                                                         : settings.cauchy_dialog.max_evaluations);
}

namespace {

// True when x lies outside the closed rectangle of corners c0 and c1 in some coordinate; the
// corners may come in either order.
bool outside_rectangle(const RealVector& x, const RealVector& c0, const RealVector& c1) {
    for (std::size_t i = 0; i < c1.size(); ++i) {
        if ((x[i] < c0[i] && x[i] < c1[i]) || (x[i] > c0[i] && x[i] > c1[i])) {
            return true;
        }
    }
    return false;
}

}  // namespace

run_summary ClumoraDoc::run_committed_settings(const run_controls& controls) {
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
    assert(optimizer);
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
    assert(first);
    const std::vector<method_kind> methods = methods_to_run(settings);
    std::vector<run_summary> summaries;
    for (std::size_t i = 1; i < methods.size(); ++i) {
        compared_sources.push_back(std::make_unique<random_source>(first_source));
        compared.push_back(
            make_optimizer(settings, methods[i],
                           make_objective(objective_index, objective_text, objective_dimension),
                           first->rectangle[0], first->rectangle[1], first->start_point,
                           *compared_sources.back()));
        run_controls budgeted = controls;
        budgeted.max_evaluations = run_budget_of(settings, methods[i]);
        (void)compared.back()->run(budgeted);
        summaries.push_back(compared.back()->summary());
        if (ends_a_sequence(summaries.back().reason)) {
            break;
        }
    }
    return summaries;
}

std::vector<run_summary> run_set::run_compared(const run_controls& controls) {
    std::vector<run_summary> summaries;
    for (const std::unique_ptr<optimization>& run : compared) {
        // Each with its own method's budget, as when it first ran.
        run_controls budgeted = controls;
        budgeted.max_evaluations = run_budget_of(settings, run->kind());
        (void)run->run(budgeted);
        summaries.push_back(run->summary());
        if (ends_a_sequence(summaries.back().reason)) {
            break;
        }
    }
    return summaries;
}

run_set ClumoraDoc::take_runs() {
    assert(optimizer);
    // The copies first: should one fail, the document still holds its runs.
    run_set runs;
    runs.settings = result_settings_;
    runs.objective_index = objective_index_;
    runs.objective_text = objective_text_;
    runs.objective_dimension = objective_dimension_;
    runs.budget = run_budget_;
    runs.first = std::move(optimizer);
    runs.compared = std::move(compared_runs);
    runs.compared_sources = std::move(compared_sources_);
    compared_runs.clear();
    compared_sources_.clear();
    return runs;
}

void ClumoraDoc::give_back_runs(run_set runs) {
    optimizer = std::move(runs.first);
    compared_runs = std::move(runs.compared);
    compared_sources_ = std::move(runs.compared_sources);
}

std::vector<const optimization*> ClumoraDoc::runs() const {
    std::vector<const optimization*> all;
    if (optimizer) {
        all.push_back(optimizer.get());
    }
    for (const std::unique_ptr<optimization>& run : compared_runs) {
        all.push_back(run.get());
    }
    return all;
}

void ClumoraDoc::build_optimizer() {
    const RealVector c0 = settings.first_corner;
    const RealVector c1 = settings.second_corner;
    const std::size_t n = c1.size();
    // The committed points always share one length of at least 1.
    assert(n >= 1 && c0.size() == n && settings.initial_point.size() == n);

    run_start_point = settings.initial_point;
    if (outside_rectangle(run_start_point, c0, c1)) {
        run_start_point = uniform_point(c0, c1);
    }

    const auto dimension = static_cast<std::int32_t>(
        std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max()));
    std::unique_ptr<function> objective =
        make_objective(settings.function_index, settings.function_text, dimension);
    const std::uint64_t budget = run_budget_of(settings, methods_to_run(settings).front());
    Function_Method committed = settings;
    // From here on the previous result is gone: if memory runs out, no result at all is left
    // rather than a half-built one, and the failure ends the command.
    optimizer.reset();
    compared_runs.clear();
    compared_sources_.clear();
    two_dimensional = 0;
    optimizer = make_optimizer(settings, std::move(objective), c0, c1, run_start_point,
                               program_random_source());
    objective_index_ = settings.function_index;
    objective_text_ = settings.function_text;
    objective_dimension_ = dimension;
    run_budget_ = budget;
    result_settings_ = std::move(committed);
}

problem_document ClumoraDoc::current_problem() const {
    return problem_of(settings, session.seed());
}

run_summary ClumoraDoc::run_optimizer(const run_controls& controls) {
    run_set runs = take_runs();
    run_summary summary;
    try {
        summary = runs.run_first(controls);
    } catch (...) {
        // The caller calls run_failed: until then the document holds the run, as it ran.
        give_back_runs(std::move(runs));
        throw;
    }
    give_back_runs(std::move(runs));
    return summary;
}

// NOLINTNEXTLINE(readability-make-member-function-const): running changes the owned run
run_summary run_set::run_first(const run_controls& controls) {
    assert(first);
    if (controls.max_evaluations == budget) {
        (void)first->run(controls);
    } else {
        run_controls budgeted = controls;
        budgeted.max_evaluations = budget;
        (void)first->run(budgeted);
    }
    return first->summary();
}

void ClumoraDoc::finish_run() {
    if (!optimizer) {
        return;
    }
    two_dimensional = optimizer->rectangle[1].size() == 2 ? 1 : 0;
}

run_summary ClumoraDoc::restart_from(RealVector point, const run_controls& controls) {
    prepare_restart_from(std::move(point));
    try {
        return run_optimizer(controls);
    } catch (...) {
        run_failed();
        throw;
    }
}

// NOLINTNEXTLINE(readability-make-member-function-const): changes the owned optimizer
void ClumoraDoc::prepare_restart_from(RealVector point) {
    assert(optimizer);
    for (const std::unique_ptr<optimization>& compared : compared_runs) {
        compared->start_point = point;
        compared->approximations.clear();
    }
    optimizer->start_point = std::move(point);
    optimizer->approximations.clear();
}

void ClumoraDoc::run_failed() {
    optimizer.reset();
    compared_runs.clear();
    compared_sources_.clear();
    two_dimensional = 0;
}

std::unique_ptr<function> ClumoraDoc::copy_of_objective() const {
    assert(optimizer);
    return make_objective(objective_index_, objective_text_, objective_dimension_);
}

}  // namespace lumora
