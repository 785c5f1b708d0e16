#include "optimization/optimization_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "numeric/objective_functions.h"
#include "numeric/random_source.h"
#include "optimization/method_catalog.h"
#include "optimization/method_kind.h"

namespace lumora {
namespace {

// my_function_2 over (-2, -2) ... (2, 2): a landscape of many local extrema, on which every
// method takes several steps and the random search draws many numbers.
optimization_problem rippled_problem(extremum sought) {
    optimization_problem problem;
    problem.objective = std::make_shared<my_function_2>(2);
    problem.rectangle = {RealVector{-2, -2}, RealVector{2, 2}};
    problem.sought = sought;
    return problem;
}

// Each method with a bound that keeps its runs short, whatever it meets.
optimization_method short_method(method_kind kind) {
    optimization_method method{kind, {}};
    method.parameters.cauchy.max_iterations = 40;
    method.parameters.random.max_unsuccessful = 50;
    method.parameters.gradient.max_iterations = 40;
    method.parameters.steepest.max_iterations = 40;
    method.parameters.newton.max_iterations = 40;
    method.parameters.bfgs.max_iterations = 40;
    return method;
}

// Whether two records tell of the same run: start, path, counts, end and iteration count.
void expect_same_run(const optimization_run& a, const optimization_run& b,
                     const std::string& label) {
    EXPECT_EQ(a.start_point, b.start_point) << label;
    EXPECT_TRUE(a.approximations() == b.approximations()) << label;
    EXPECT_EQ(a.summary.steps, b.summary.steps) << label;
    EXPECT_EQ(a.summary.evaluations, b.summary.evaluations) << label;
    EXPECT_EQ(a.summary.reason, b.summary.reason) << label;
    EXPECT_EQ(a.iteration_count, b.iteration_count) << label;
    EXPECT_EQ(a.seed.state, b.seed.state) << label;
}

struct run_case {
    const char* label;
    extremum sought;
    RealVector start;  // outside the rectangle: a random point of it
};

const run_case run_cases[] = {
    {"a minimum from inside", extremum::minimum, RealVector{-1, -1}},
    {"a maximum from inside", extremum::maximum, RealVector{0.5, -1.5}},
    {"a minimum from outside", extremum::minimum, RealVector{5, 0}},
};

// The run call gives the run that the method object, built and run as before, makes: for every
// method, with the same draws from the same source.
TEST(RunCall, GivesTheRunOfTheMethodObjectForEveryMethod) {
    for (const run_case& c : run_cases) {
        for (const method_kind kind : all_method_kinds) {
            const std::string label = std::string(c.label) + ", " + std::string(method_name(kind));
            const optimization_problem problem = rippled_problem(c.sought);
            const optimization_method method = short_method(kind);

            random_source direct_source(12345);
            const std::unique_ptr<optimization> direct = make_optimization(
                kind, method.parameters, problem.objective, problem.rectangle[0],
                problem.rectangle[1], c.start, problem.maximizes(), direct_source);
            const random_source direct_seed = direct_source;
            (void)direct->run();

            random_source called_source(12345);
            const optimization_run record =
                run_optimization(problem, method, c.start, called_source);

            // The start is drawn before the run, so the seed is the state after that draw.
            EXPECT_EQ(record.seed.state, direct_seed.state) << label;
            expect_same_run(record, record_of(*direct, direct_seed), label);
            EXPECT_EQ(called_source.state, direct_source.state) << label;
            EXPECT_EQ(record.kind(), kind) << label;
            EXPECT_EQ(record.problem.objective, problem.objective) << label;  // shared, not copied
        }
    }
}

// A record is a value: a copy keeps its run when the record it was copied from is replaced by a
// later run, and a run again from the record's seed and start is the same run.
TEST(RunCall, RecordsAreIndependentValues) {
    for (const method_kind kind : all_method_kinds) {
        const std::string label(method_name(kind));
        const optimization_problem problem = rippled_problem(extremum::minimum);
        random_source source(777);
        optimization_run record =
            run_optimization(problem, short_method(kind), RealVector{-1, 1.5}, source);
        const optimization_run copy = record;
        const std::vector<RealVector> path_before = [&copy] {
            std::vector<RealVector> points;
            for (std::size_t i = 0; i < copy.approximations().size(); ++i) {
                points.push_back(copy.approximations().point(i));
            }
            return points;
        }();

        record = restart_optimization(record, RealVector{1.25, -0.5}, source);
        EXPECT_EQ(record.approximations().front(), (RealVector{1.25, -0.5})) << label;
        ASSERT_EQ(copy.approximations().size(), path_before.size()) << label;
        for (std::size_t i = 0; i < path_before.size(); ++i) {
            EXPECT_EQ(copy.approximations().point(i), path_before[i]) << label;
        }

        random_source again_source = copy.seed;
        const optimization_run again =
            run_optimization(copy.problem, copy.method, copy.start_point, again_source);
        expect_same_run(again, copy, label);
    }
}

// A restart shares the method's iteration bound with the run before it, as a re-run of the
// same method object does: once the bound is used up, a restart takes exactly one step.
TEST(RunCall, ARestartGoesOnFromTheIterationCount) {
    const optimization_problem problem = rippled_problem(extremum::maximum);
    optimization_method method{method_kind::cauchy, {}};
    method.parameters.cauchy.min_distance = -1;
    method.parameters.cauchy.gradient_tolerance = -1;
    method.parameters.cauchy.max_iterations = 5;
    random_source source(9);
    const optimization_run first = run_optimization(problem, method, RealVector{-1, -1}, source);
    ASSERT_EQ(first.summary.reason, run_end::iteration_bound);
    EXPECT_EQ(first.iteration_count, 5);
    EXPECT_EQ(first.summary.steps, 6U);

    const optimization_run restarted = restart_optimization(first, RealVector{0.5, 0.5}, source);
    EXPECT_EQ(restarted.summary.steps, 1U);
    EXPECT_EQ(restarted.summary.reason, run_end::iteration_bound);
    EXPECT_EQ(restarted.start_point, (RealVector{0.5, 0.5}));

    // The same object run again, as the document once did, agrees.
    random_source object_source(9);
    const std::unique_ptr<optimization> object =
        make_optimization(method.kind, method.parameters, problem.objective, problem.rectangle[0],
                          problem.rectangle[1], RealVector{-1, -1}, true, object_source);
    (void)object->run();
    object->start_point = RealVector{0.5, 0.5};
    (void)object->run();
    expect_same_run(restarted, record_of(*object, restarted.seed), "re-run object");
}

// A record made on a worker thread is the one made on the calling thread.
TEST(RunCall, ARecordMadeOnAWorkerThreadEqualsOneMadeHere) {
    for (const method_kind kind : all_method_kinds) {
        const std::string label(method_name(kind));
        const optimization_problem problem = rippled_problem(extremum::minimum);
        const optimization_method method = short_method(kind);
        run_controls controls;
        controls.record_steps = true;

        random_source here_source(31);
        const optimization_run here =
            run_optimization(problem, method, RealVector{0.25, -1.75}, here_source, controls);

        std::optional<optimization_run> there;
        std::thread worker([&] {
            random_source worker_source(31);
            there =
                run_optimization(problem, method, RealVector{0.25, -1.75}, worker_source, controls);
        });
        worker.join();
        ASSERT_TRUE(there.has_value()) << label;
        expect_same_run(*there, here, label);
        EXPECT_EQ(there->recorded_steps.size(), here.recorded_steps.size()) << label;
    }
}

// A start outside the rectangle becomes one random point of it, drawn from the run's source,
// in the run call as in the method's constructor.
TEST(StartWithin, ReplacesAStartOutsideTheRectangleOnly) {
    const std::array<RealVector, 2> rectangle{RealVector{1, -1}, RealVector{-1, 1}};
    const struct {
        const char* label;
        RealVector start;
        bool drawn;
    } cases[] = {
        {"inside", RealVector{0, 0}, false},
        {"on a face", RealVector{1, 0.5}, false},
        {"a corner", RealVector{-1, 1}, false},
        {"below in the first coordinate", RealVector{-1.5, 0}, true},
        {"above in the second coordinate", RealVector{0, 1.5}, true},
        {"outside in both", RealVector{3, -3}, true},
    };
    for (const auto& c : cases) {
        random_source source(5);
        random_source expected_source(5);
        const RealVector start = start_within(c.start, rectangle, source);
        const RealVector expected =
            c.drawn ? expected_source.uniform_point(rectangle[0], rectangle[1]) : c.start;
        EXPECT_EQ(start, expected) << c.label;
        EXPECT_EQ(source.state, expected_source.state) << c.label;
    }
}

}  // namespace
}  // namespace lumora
