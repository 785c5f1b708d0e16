#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "numeric/random_source.h"
#include "numeric/real_vector.h"
#include "optimization/method_catalog.h"
#include "optimization/optimization.h"
#include "optimization/optimization_run.h"
#include "optimization/run_control.h"
#include "problem/document_session.h"
#include "problem/function_method.h"
#include "problem/problem_document.h"

namespace lumora {

// The runs of one command away from the document, while a worker makes them: the committed
// problem and the first run's start, the records of the runs made before (the first method's,
// then those compared with it) with the random sources of the compared ones, and what a
// further method is made from (the committed settings, the first run's budget). Only its
// holder can reach them; the document holds no result meanwhile.
struct run_set {
    optimization_problem problem;
    RealVector start;
    // Set by ClumoraDoc::prepare_restart_from: the runs go again from there.
    std::optional<RealVector> restart_point;
    std::vector<optimization_run> records;
    std::vector<random_source> compared_sources;
    Function_Method settings;
    std::uint64_t budget = 0;
    // Where the first method's run writes its path, so that a reader on another thread can
    // follow it while the run goes on.
    std::shared_ptr<path_store> first_path = std::make_shared<path_store>();

    // The first method's run with the controls and its budget, from start (or, after a
    // restart, from the restart point, going on from the run it replaces), drawing from the
    // program's random source; its record becomes the first of records. The compared runs go
    // when it is no restart, or a restart that ends a sequence (they are of the start before).
    run_summary run_first(const run_controls& controls);
    // Each further method of the settings from the first run's start, drawing from a copy of
    // first_source, as ClumoraDoc::run_further_methods describes.
    std::vector<run_summary> run_further(const random_source& first_source,
                                         const run_controls& controls);
    // Runs every compared run again from the restart point, in order, until one ends a
    // sequence; the compared runs not made again go.
    std::vector<run_summary> run_compared(const run_controls& controls);
};

// The document: the problem settings, the problem its runs were made from and the records of
// those runs (the first method's, then those compared with it), and its session (file name,
// seed, modified state). Its command "Function and Method" is the run driver.
class ClumoraDoc {
  public:
    // The command "Function and Method" once its dialog has been confirmed (which committed the
    // settings through commit_settings): builds the problem from the committed settings,
    // replaces the previous result and runs the first method. The three parts below, in this
    // order, do the same; a worker on another thread runs the middle one through take_runs.
    // The document knows no view: the caller shows the result. Throws std::invalid_argument,
    // changing nothing, when the method has no implementation in this build.
    run_summary run_committed_settings(const run_controls& controls = {});

    // Builds the objective and the problem from the committed settings and drops the previous
    // result: run_start_point is the initial point, or a random point of the rectangle when the
    // initial point lies outside it (start_within, drawing from the program's source). No run
    // has been made yet. If building the objective fails (out of memory, or a formula that does
    // not read: formula_error) nothing changes. The exception propagates.
    void build_optimizer();

    // Every method of the settings (methods_to_run) from one start, each to its end: the first
    // as run_committed_settings runs it, then each further one, in order, from the first run's
    // start and with a random source in the state the first run began with, so that each run is
    // the one a single run of its method would be. A run that ends on a stop, the memory limit
    // or a lack of memory ends the sequence. The summaries of the runs made, in order. Each run
    // has the budget of its method (run_budget_of).
    std::vector<run_summary> run_all_methods(const run_controls& controls = {});
    // The second part of run_all_methods, after the first method's run (there must be a
    // result): each further method of the settings from the first run's start, drawing from a
    // copy of first_source, the random source as it was when the first run began. If a run
    // throws, the document is left without a result and the exception propagates. The
    // summaries of the further runs made, in order.
    std::vector<run_summary> run_further_methods(const random_source& first_source,
                                                 const run_controls& controls = {});

    // Hands the problem and the runs to a worker (after build_optimizer or
    // prepare_restart_from): the document holds no result until give_back_runs; two_dimensional
    // stays as it is.
    [[nodiscard]] run_set take_runs();
    // The runs a worker has finished become the document's result.
    void give_back_runs(run_set runs);

    // Makes runs (there must be one; the first method's first) the document's result, their
    // problem the committed one, for a caller that made them itself; two_dimensional is set as
    // after a run, and a restart that was prepared stays prepared. The compared runs draw from
    // the program's source in a restart.
    void set_result(std::vector<optimization_run> runs);
    // Replaces the objective of the committed problem and of every run's problem, for a caller
    // that evaluates through a wrapper of its own: the runs that follow (restarts included)
    // evaluate it.
    void replace_objective(const std::shared_ptr<const function>& objective);

    // The record of the first method's last run, or null when there is no result.
    [[nodiscard]] const optimization_run* first_run() const {
        return records_.empty() ? nullptr : &records_.front();
    }
    // The records of the runs compared with the first: empty without a comparison.
    [[nodiscard]] std::span<const optimization_run> compared_runs() const {
        return records_.empty() ? std::span<const optimization_run>()
                                : std::span<const optimization_run>(records_).subspan(1);
    }
    // first_run (when there is one), then compared_runs.
    [[nodiscard]] std::vector<const optimization_run*> runs() const;

    // The committed problem of the last build that succeeded; its objective is null before.
    [[nodiscard]] const optimization_problem& problem() const { return problem_; }
    // The method the first runs of that build are made with: the first of its settings'
    // methods (methods_to_run) with their parameters.
    [[nodiscard]] optimization_method first_method() const;

    // Runs the first method (after build_optimizer or prepare_restart_from) with the given
    // controls and the evaluation budget of its method (run_budget_of), and changes nothing
    // else in the document. A worker on another thread runs take_runs' run_set instead. An
    // exception (memory ran out) propagates; the caller then calls run_failed.
    run_summary run_optimizer(const run_controls& controls = {});

    // After run_optimizer of a new problem: sets two_dimensional from the run's dimension.
    void finish_run();

    // Restarts the method of the last result from point (there must be a result), with the
    // problem, the parameters and the iteration count of its last run; the compared runs,
    // which it does not make again, go. If the run throws
    // (memory ran out), the document is left without a result, as after a failed command, and
    // the exception propagates. The two parts below do the same; the caller may run the second
    // on another thread.
    run_summary restart_from(RealVector point, const run_controls& controls = {});
    // Makes point the start of the next runs (there must be a result): the first method's,
    // then, on the window's worker, the compared ones.
    void prepare_restart_from(RealVector point);

    // After run_optimizer threw: a half-run result is not kept, so the document holds no
    // result and two_dimensional is 0. The caller shows the failure and repaints.
    void run_failed();

    // The budget of objective evaluations that the first method's runs have, restarts included:
    // that of its method's property dialog when it was built; 0 for none.
    [[nodiscard]] std::uint64_t run_budget() const { return run_budget_; }

    // A new objective of the problem's formula and dimension, for a caller that evaluates
    // while a run goes on on another thread. Made from the function the problem was built
    // with, which the settings no longer tell once a cancelled setup dialog has changed them.
    // There must be a problem.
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
    RealVector run_start_point;
    std::int32_t two_dimensional = 0;

  private:
    optimization_problem problem_;
    // The first method's run, then the compared ones; empty before a run, after a failed one
    // and while a worker holds them.
    std::vector<optimization_run> records_;
    // The random sources of the compared runs, one each, as their last runs left them.
    std::vector<random_source> compared_sources_;
    std::optional<RealVector> restart_point_;
    // What the problem's objective was made from: the function index, the function box's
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
// goes on evaluates its own copy, since the running objective is the worker's.
std::unique_ptr<function> make_objective(std::int32_t function_index, std::int32_t n);

// The evaluation budget of a run of method kind with the settings, from its property dialog: 0
// for none. The Cauchy and random searches have their own; the further methods, which have no
// dialog of the setup's, run with the Cauchy properties' budget (--max-evaluations sets both).
std::uint64_t run_budget_of(const Function_Method& settings, method_kind kind);

// The parameters of every method as the settings hold them, as the methods run them: the
// property dialogs' counts held as reals are truncated toward zero, saturating at the ends of
// the 32-bit range, and NaN gives 0.
method_settings method_settings_of(const Function_Method& settings);

// The problem of the committed settings: the objective of the function index and text of the
// rectangle's dimension, the rectangle, Max or Min, and the gallery's known minima when the
// formula is one of its examples'.
optimization_problem committed_problem(const Function_Method& settings);
// The same with the given objective, which must be the settings' (seen through a wrapper, for
// example).
optimization_problem committed_problem(const Function_Method& settings,
                                       std::shared_ptr<const function> objective);

// The method kind with the settings' parameters.
optimization_method committed_method(const Function_Method& settings, method_kind kind);

}  // namespace lumora
