#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "numeric/random_source.h"
#include "numeric/real_vector.h"
#include "optimization/method_catalog.h"
#include "optimization/optimization.h"
#include "optimization/run_control.h"
#include "problem/document_session.h"
#include "problem/function_method.h"
#include "problem/problem_document.h"

namespace lumora {

// The runs of one command away from the document, while a worker runs them: the first method's
// run, the runs compared with it with their random sources, and what a further method is built
// from (the committed settings, the objective's description, the first run's budget). Only its
// holder can reach the methods in it; the document holds no result meanwhile.
struct run_set {
    std::unique_ptr<optimization> first;
    std::vector<std::unique_ptr<optimization>> compared;
    std::vector<std::unique_ptr<random_source>> compared_sources;
    Function_Method settings;
    std::int32_t objective_index = 0;
    std::string objective_text;
    std::int32_t objective_dimension = 0;
    std::uint64_t budget = 0;

    // Runs first (there must be one) with the controls and its budget.
    run_summary run_first(const run_controls& controls);
    // Each further method of the settings from first's start, drawing from a copy of
    // first_source, as ClumoraDoc::run_further_methods describes.
    std::vector<run_summary> run_further(const random_source& first_source,
                                         const run_controls& controls);
    // Runs every compared run again, in order, until one ends a sequence (after a restart).
    std::vector<run_summary> run_compared(const run_controls& controls);
};

// The document: the problem settings, the problem its runs were made from and those runs (the
// first method's, then those compared with it), and its session (file name, seed, modified
// state). Its command "Function and Method" is the run driver.
class ClumoraDoc {
  public:
    // The command "Function and Method" once its dialog has been confirmed (which committed the
    // settings through commit_settings): builds the objective and the method from the
    // committed settings, replaces the previous optimizer and runs it. The three parts below,
    // in this order, do the same; a worker on another thread runs the middle one through take_runs.
    // The document knows no view: the caller shows the result. Throws std::invalid_argument,
    // changing nothing, when the method has no implementation in this build.
    run_summary run_committed_settings(const run_controls& controls = {});

    // Builds the objective and the optimizer from the committed settings and replaces the
    // previous optimizer with it: run_start_point is the initial point, or a random point of
    // the rectangle when the initial point lies outside it. The new optimizer has not run yet.
    // If building the objective fails (out of memory, or a formula that does not read:
    // formula_error) nothing changes; if building the method fails the
    // document holds no optimizer and two_dimensional is 0. The exception propagates. The method
    // is the first of the settings' methods (methods_to_run).
    void build_optimizer();

    // Every method of the settings (methods_to_run) from one start, each to its end: the first
    // as run_committed_settings runs it, into optimizer, then each further one, in order, into
    // compared_runs, from optimizer's start point and with a random source in the state the first
    // run began with, so that each run is the one a single run of its method would be. A run that
    // ends on a stop, the memory limit or a lack of memory ends the sequence. The summaries of
    // the runs made, in order. Each run has the budget of its method (run_budget_of).
    std::vector<run_summary> run_all_methods(const run_controls& controls = {});
    // The second part of run_all_methods, after the first method's run (there must be an
    // optimizer that has run): each further method of the settings from the optimizer's start,
    // drawing from a copy of first_source, the random source as it was when the first run
    // began. It changes only compared_runs. If a run throws,
    // the document is left without a result and the exception propagates. The summaries of the
    // further runs made, in order.
    std::vector<run_summary> run_further_methods(const random_source& first_source,
                                                 const run_controls& controls = {});

    // Hands the runs to a worker (there must be an optimizer): the document holds none until
    // give_back_runs; two_dimensional stays as it is.
    [[nodiscard]] run_set take_runs();
    // The runs a worker has finished with become the document's again.
    void give_back_runs(run_set runs);

    // optimizer (when there is one), then compared_runs.
    [[nodiscard]] std::vector<const optimization*> runs() const;

    // Runs the optimizer (there must be one) with the given controls and the evaluation budget
    // it was built with (run_budget_of), and changes nothing else in the document. A worker on
    // another thread runs take_runs' run_set instead, so that nothing else can reach the
    // running method. An exception (memory ran out) propagates; the caller then calls
    // run_failed.
    run_summary run_optimizer(const run_controls& controls = {});

    // After run_optimizer of a new optimizer: sets two_dimensional from the run's dimension.
    void finish_run();

    // Restarts the method of the last result from point (there must be a result): the
    // optimizer's start point becomes point and it runs again, with the objective, the
    // rectangle, the comparison and the parameters it has. If the run throws (memory ran out),
    // the document is left without a result, as after a failed command, and the exception
    // propagates. The two parts below do the same; the caller may run the second on another
    // thread.
    run_summary restart_from(RealVector point, const run_controls& controls = {});
    // Sets the start point and empties the path, of the optimizer and of every compared run, so
    // that a reader of the old paths is done before the runs begin. restart_from runs the
    // optimizer alone; the window's worker runs the compared ones after it.
    void prepare_restart_from(RealVector point);

    // After run_optimizer threw: a half-run result is not kept, so the document holds no
    // optimizer and two_dimensional is 0. The caller shows the failure and repaints.
    void run_failed();

    // The budget of objective evaluations that the optimizer's runs have, restarts included:
    // that of its method's property dialog when it was built; 0 for none.
    [[nodiscard]] std::uint64_t run_budget() const { return run_budget_; }

    // A new objective of the optimizer's formula and dimension, for a caller that evaluates
    // while the optimizer runs on another thread. Made from the function the optimizer was
    // built with, which the settings no longer tell once a cancelled setup dialog has changed
    // them. There must be an optimizer.
    [[nodiscard]] std::unique_ptr<function> copy_of_objective() const;

    // The committed settings the runs were built from, as they were at the last build that
    // succeeded (a restart keeps the problem). The settings themselves may have moved on since,
    // when a later build failed or a cancelled setup dialog changed them.
    [[nodiscard]] const Function_Method& result_settings() const { return result_settings_; }

    // The settings' problem with the session's seed, as a document would hold it (without a
    // zoom, which the view keeps).
    [[nodiscard]] problem_document current_problem() const;

    Function_Method settings;
    document_session session;
    std::unique_ptr<optimization> optimizer;
    // The further runs of run_all_methods; emptied by build_optimizer and run_failed.
    std::vector<std::unique_ptr<optimization>> compared_runs;
    RealVector run_start_point;
    std::int32_t two_dimensional = 0;

  private:
    // The random sources of compared_runs, one each.
    std::vector<std::unique_ptr<random_source>> compared_sources_;
    // What the optimizer's objective was made from: the function index, the function box's
    // text (a formula, when it is one) and the dimension.
    std::int32_t objective_index_ = 0;
    std::string objective_text_;
    std::int32_t objective_dimension_ = 0;
    std::uint64_t run_budget_ = 0;
    Function_Method result_settings_;
};

// Whether a run that ended for reason ends a sequence of runs: a stop, the memory limit or a lack
// of memory.
bool ends_a_sequence(run_end reason);

// The objective of dimension n by the function box's index: 1 and 2 the two exp functions,
// any other index (-1: no entry selected) the dome. A caller that shows values while a run
// goes on evaluates its own copy, since the running optimizer must not be touched.
std::unique_ptr<function> make_objective(std::int32_t function_index, std::int32_t n);

// The evaluation budget of a run of method kind with the settings, from its property dialog: 0
// for none. The Cauchy and random searches have their own; the further methods, which have no
// dialog of the setup's, run with the Cauchy properties' budget (--max-evaluations sets both).
std::uint64_t run_budget_of(const Function_Method& settings, method_kind kind);

// The parameters of every method as the settings hold them, as the methods run them: the
// property dialogs' counts held as reals are truncated toward zero, saturating at the ends of
// the 32-bit range, and NaN gives 0.
method_settings method_settings_of(const Function_Method& settings);

// The method kind with the settings' parameters and Max/Min, drawing from source.
std::unique_ptr<optimization> make_optimizer(const Function_Method& settings, method_kind kind,
                                             std::unique_ptr<function> objective,
                                             const RealVector& c0, const RealVector& c1,
                                             const RealVector& start, random_source& source);

// The same for the first of the settings' methods (methods_to_run).
std::unique_ptr<optimization> make_optimizer(const Function_Method& settings,
                                             std::unique_ptr<function> objective,
                                             const RealVector& c0, const RealVector& c1,
                                             const RealVector& start, random_source& source);

}  // namespace lumora
