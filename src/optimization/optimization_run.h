#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "numeric/objective_functions.h"
#include "numeric/random_source.h"
#include "numeric/real_vector.h"
#include "optimization/method_catalog.h"
#include "optimization/method_kind.h"
#include "optimization/method_parameters.h"
#include "optimization/optimization.h"
#include "optimization/path_store.h"
#include "optimization/run_control.h"
#include "optimization/step_records.h"

namespace lumora {

// What is asked: the objective, the rectangle searched and which extremum is sought, with the
// known minima where the gallery gives them. Copies share the objective, which every run only
// reads; an objective that may not be evaluated on several threads at once
// (function::allows_concurrent_evaluation) must not be shared by runs on several threads.
struct optimization_problem {
    std::shared_ptr<const function> objective;
    std::array<RealVector, 2> rectangle;
    extremum sought = extremum::minimum;
    std::vector<RealVector> known_minima;

    [[nodiscard]] bool maximizes() const { return sought == extremum::maximum; }
};

// How it is asked to be solved: the method and its parameters, in the record of its kind (the
// other records ride along at their defaults, or as a comparison's settings hold them).
struct optimization_method {
    method_kind kind = method_kind::cauchy;
    method_settings parameters;

    // The first parameter of the method's record with a value it is not meant for.
    [[nodiscard]] std::optional<parameter_problem> first_problem() const {
        return first_parameter_problem(kind, parameters);
    }
    [[nodiscard]] bool valid() const { return !first_problem(); }
    // The most trials one of its steps makes (random_optimization::trial_limit), for a display
    // of the trials of a step under way; 0 for a method of no trials.
    [[nodiscard]] std::uint64_t trial_limit() const {
        return kind == method_kind::random
                   ? static_cast<std::uint64_t>(std::max(parameters.random.max_unsuccessful, 0))
                   : 0;
    }
};

// What happened: one finished run of method on problem. The path is shared by the copies of a
// record and never changes once the run has ended, so a record is a value: a later run makes a
// record of its own and leaves this one as it is.
struct optimization_run {
    optimization_problem problem;
    optimization_method method;
    // Where the run started: inside the rectangle.
    RealVector start_point;
    // The random source as the run began with it (after the draw of a start outside the
    // rectangle); a run of the same method on the same problem from start_point with a source
    // in this state goes the same way.
    random_source seed;
    // The start and every step's point (the last ones only, when the controls kept only those).
    std::shared_ptr<const path_store> path;
    // What each step looked at and its evaluations so far, when the controls asked for it
    // (run_controls::record_steps); empty otherwise.
    step_records recorded_steps;
    run_summary summary;
    // The method's count of steps (or, for the random search, of its last step's trials) when
    // the run ended; a restart of the method goes on from it.
    std::int32_t iteration_count = 0;

    [[nodiscard]] const path_store& approximations() const { return *path; }
    [[nodiscard]] method_kind kind() const { return method.kind; }
};

// Runs method on problem from start (or from a random point of the rectangle, drawn from
// source, when start lies outside it; see start_within) with the controls, drawing every random
// number from source, and returns the finished record. The method is made, run and gone within
// the call. path, when given, is where the run writes its points, so that a reader on another
// thread can follow them while the run goes on (see path_store); the record then holds it.
optimization_run run_optimization(const optimization_problem& problem,
                                  const optimization_method& method, const RealVector& start,
                                  random_source& source, const run_controls& controls = {},
                                  std::shared_ptr<path_store> path = nullptr);

// The run of a restart: previous's method on previous's problem from start, which is taken as
// it is (a restart is never moved into the rectangle), going on from previous's
// iteration_count, so that a restart shares the method's iteration bound with the runs before
// it. Otherwise as run_optimization.
optimization_run restart_optimization(const optimization_run& previous, const RealVector& start,
                                      random_source& source, const run_controls& controls = {},
                                      std::shared_ptr<path_store> path = nullptr);

// The record of a method object that has run: its problem, method, start, path (shared with
// the object, which must not run again while the record is read), a copy of its step records,
// its summary and iteration count; seed is the state its source began the run with. For
// callers that make and run a method object themselves.
optimization_run record_of(const optimization& method, const random_source& seed = random_source());

// The problem a method object solves: its objective, rectangle and extremum.
optimization_problem solved_problem(const optimization& method);

}  // namespace lumora
