#include "optimization/optimization_run.h"

#include <stdexcept>
#include <utility>

namespace lumora {

namespace {

// The method of the record's kind with its parameters, for problem, from start, writing into
// path.
std::unique_ptr<optimization> make_method(const optimization_problem& problem,
                                          const optimization_method& method,
                                          const RealVector& start, random_source& source,
                                          std::shared_ptr<path_store> path) {
    std::unique_ptr<optimization> made = make_optimization(
        method.kind, method.parameters, problem.objective, problem.rectangle[0],
        problem.rectangle[1], start, problem.maximizes(), source, std::move(path));
    if (!made) {
        throw std::invalid_argument("this build has no implementation of the method");
    }
    return made;
}

}  // namespace

optimization_problem solved_problem(const optimization& method) {
    optimization_problem problem;
    problem.objective = method.objective;
    problem.rectangle = method.rectangle;
    problem.sought = method.sought;
    return problem;
}

namespace {

// The record of ran, which has run and is about to go, with problem and method as the run was
// asked for; its rectangle, start and step records are moved into it (a study makes many short
// runs, whose allocations count).
optimization_run finished_record(optimization& ran, const optimization_problem& problem,
                                 const optimization_method& method, const random_source& seed) {
    optimization_run record;
    record.problem.objective = problem.objective;
    record.problem.rectangle = std::move(ran.rectangle);
    record.problem.sought = problem.sought;
    record.problem.known_minima = problem.known_minima;
    record.method = method;
    record.start_point = std::move(ran.start_point);
    record.seed = seed;
    record.path = ran.shared_path();
    record.recorded_steps = std::move(ran.recorded_steps);
    record.summary = ran.summary();
    record.iteration_count = ran.iteration_count;
    return record;
}

}  // namespace

optimization_run record_of(const optimization& method, const random_source& seed) {
    optimization_run record;
    record.problem = solved_problem(method);
    record.method.kind = method.kind();
    record.method.parameters = parameters_of(method);
    record.start_point = method.start_point;
    record.seed = seed;
    record.path = method.shared_path();
    record.recorded_steps = method.recorded_steps;
    record.summary = method.summary();
    record.iteration_count = method.iteration_count;
    return record;
}

optimization_run run_optimization(const optimization_problem& problem,
                                  const optimization_method& method, const RealVector& start,
                                  random_source& source, const run_controls& controls,
                                  std::shared_ptr<path_store> path) {
    const std::unique_ptr<optimization> running =
        make_method(problem, method, start, source, std::move(path));
    // Taken once the method has placed its start (start_within): the record's seed is the state
    // the run itself begins with, so that a run from the record's start with it goes the same
    // way.
    const random_source seed = source;
    (void)running->run(controls);
    return finished_record(*running, problem, method, seed);
}

optimization_run restart_optimization(const optimization_run& previous, const RealVector& start,
                                      random_source& source, const run_controls& controls,
                                      std::shared_ptr<path_store> path) {
    const random_source seed = source;
    // Built at a corner, which counts as inside, so that nothing is drawn; the restart's own
    // start is then taken as it is.
    const std::unique_ptr<optimization> running = make_method(
        previous.problem, previous.method, previous.problem.rectangle[0], source, std::move(path));
    running->start_point = start;
    running->iteration_count = previous.iteration_count;
    (void)running->run(controls);
    return finished_record(*running, previous.problem, previous.method, seed);
}

}  // namespace lumora
