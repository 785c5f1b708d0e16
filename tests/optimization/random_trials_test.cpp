// The random search's trials of a built-in function, drawn in points of a fixed extent or several
// trials at a time, make the runs the plain trials make: the same points, counts, values shown
// to a watcher, published trials, stops and ends by the budget.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <stop_token>
#include <utility>
#include <vector>

#include "method_test_support.h"
#include "numeric/random_source.h"
#include "optimization/random_optimization.h"

namespace lumora {
namespace {

using testing::builtin;
using testing::forwarded;

// Shown every value (its threshold stays at infinity), with its evaluation's number; asks the
// run to stop once it has been shown evaluation stop_at, if that is not 0.
class every_value final : public evaluation_watcher {
  public:
    every_value(bool maximize, std::stop_source& stop, std::uint64_t stop_at)
        : evaluation_watcher(maximize), stop_(stop), stop_at_(stop_at) {}
    void seen(double value, std::uint64_t evaluation) override {
        shown.emplace_back(std::bit_cast<std::uint64_t>(value), evaluation);
        if (evaluation == stop_at_) {
            stop_.request_stop();
        }
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> shown;

  private:
    std::stop_source& stop_;
    std::uint64_t stop_at_;
};

struct trial_case {
    int function;
    std::int32_t n;
    bool maximize;
    double radius;
    double mixture;
    std::int32_t max_unsuccessful;
    std::uint64_t budget;   // 0 for none
    std::uint64_t stop_at;  // the evaluation after which a stop is asked for; 0 for none
};

// Everything a run shows of itself.
struct run_account {
    std::vector<std::uint64_t> path;
    std::uint64_t steps = 0;
    std::uint64_t evaluations = 0;
    run_end reason = run_end::method_finished;
    std::int32_t trials = 0;  // iteration_count at the end
    std::uint32_t state = 0;  // the source's, after the run
    std::vector<std::pair<std::uint64_t, std::uint64_t>> shown;
    std::vector<std::uint64_t> published;  // the step's and the run's trials after each step
    bool operator==(const run_account&) const = default;
};

run_account account_of(std::unique_ptr<function> f, const trial_case& c) {
    random_source source(977);
    // A start near a face, so that small boxes there are cut back, and off the minimum.
    RealVector start = filled_vector(c.n, 0.3);
    start[0] = 1.995;
    random_optimization method(std::move(f), filled_vector(c.n, -2.0), filled_vector(c.n, 2.0),
                               start, c.maximize, source);
    method.parameters.radius = c.radius;
    method.parameters.mixture = c.mixture;
    method.parameters.max_unsuccessful = c.max_unsuccessful;
    std::stop_source stop;
    every_value watcher(c.maximize, stop, c.stop_at);
    trial_counts trials;
    run_account account;
    run_controls controls;
    controls.max_evaluations = c.budget;
    controls.stop = stop.get_token();
    controls.watcher = &watcher;
    controls.trials = &trials;
    controls.observer = [&](const run_progress&) {
        account.published.push_back(trials.step.load());
        account.published.push_back(trials.run.load());
    };
    static_cast<void>(method.run(controls));
    for (std::size_t i = 0; i < method.approximations.size(); ++i) {
        for (const double x : method.approximations[i]) {
            account.path.push_back(std::bit_cast<std::uint64_t>(x));
        }
    }
    account.steps = method.summary().steps;
    account.evaluations = method.summary().evaluations;
    account.reason = method.summary().reason;
    account.trials = method.iteration_count;
    account.state = source.state;
    account.shown = std::move(watcher.shown);
    account.published.push_back(trials.step.load());
    account.published.push_back(trials.run.load());
    return account;
}

TEST(RandomTrials, BuiltInTrialsMakeThePlainTrialsRuns) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Points of one to four coordinates (drawn in line), five and more (drawn and evaluated one,
    // two, then four trials at a time);
    // small boxes cut back at a face, boxes larger than the rectangle, a box that is not a number
    // (every trial then not a number, never better); mixtures of none, some and all.
    struct shape {
        std::int32_t n;
        double radius;
        double mixture;
    };
    const shape shapes[] = {
        {1, 0.01, 0.1}, {2, 0.01, 0.1}, {2, 0.5, 0.0},    {2, 10.0, 0.5},
        {2, nan, 0.0},  {3, 0.1, 1.0},  {4, 0.05, 0.3},   {5, 0.01, 0.1},
        {8, 0.3, 0.1},  {9, 10.0, 0.0}, {100, 0.01, 0.1}, {100, nan, 0.1},
    };
    // How runs end: their own test, a budget reached after each trial of a batch drawn ahead or
    // after the first comparison's two evaluations, a stop asked for after each trial of a batch
    // or after the current point's evaluation; and steps of one, two, three and fifty trials.
    struct ending {
        std::int32_t max_unsuccessful;
        std::uint64_t budget;
        std::uint64_t stop_at;
    };
    const ending endings[] = {
        {50, 3000, 0}, {50, 1, 0},   {50, 2, 0}, {50, 3, 0}, {50, 4, 0},   {50, 5, 0},
        {50, 6, 0},    {50, 7, 0},   {50, 8, 0}, {50, 9, 0}, {50, 10, 0},  {50, 11, 0},
        {50, 117, 0},  {50, 118, 0}, {50, 0, 1}, {50, 0, 2}, {50, 0, 3},   {50, 0, 4},
        {50, 0, 5},    {50, 0, 6},   {50, 0, 7}, {50, 0, 8}, {50, 0, 9},   {50, 0, 10},
        {50, 0, 61},   {50, 0, 62},  {1, 40, 0}, {2, 40, 0}, {3, 3000, 0}, {3, 0, 7},
    };
    std::uint64_t stopped = 0;
    std::uint64_t budgeted = 0;
    for (const int function : {0, 1, 2}) {
        for (const shape& s : shapes) {
            for (const ending& e : endings) {
                for (const bool maximize : {false, true}) {
                    const trial_case c{function,           s.n,      maximize, s.radius, s.mixture,
                                       e.max_unsuccessful, e.budget, e.stop_at};
                    SCOPED_TRACE(::testing::Message()
                                 << "function " << function << ", n " << s.n << ", radius "
                                 << s.radius << ", mixture " << s.mixture << ", "
                                 << (maximize ? "max" : "min") << ", trials " << e.max_unsuccessful
                                 << ", budget " << e.budget << ", stop after " << e.stop_at);
                    const run_account plain =
                        account_of(std::make_unique<forwarded>(builtin(function, s.n)), c);
                    const run_account fast = account_of(builtin(function, s.n), c);
                    EXPECT_EQ(plain.evaluations == 0, e.max_unsuccessful == 1);
                    EXPECT_TRUE(plain == fast);
                    stopped += plain.reason == run_end::stop_requested ? 1 : 0;
                    budgeted += plain.reason == run_end::evaluation_budget ? 1 : 0;
                }
            }
        }
    }
    // The endings the table means to reach are reached.
    EXPECT_GT(stopped, 300U);
    EXPECT_GT(budgeted, 300U);
}

}  // namespace
}  // namespace lumora
