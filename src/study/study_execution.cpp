/*
 * Turns a request into a study plan and runs this shard's part of it on several threads. The jobs
 * are numbered start by start, with the methods in plan order within each start. Workers draw job
 * numbers from a shared counter, store each finished run in the slot of its job, and hand the runs
 * to the caller's in_order callback by job number, whichever worker ends first. A stop or a
 * failure ends the drawing of jobs; after a stop the finished runs are still returned, while a
 * failure is thrown again to the caller. The remaining functions derive starts, budgets, shard
 * sizes and memory needs from plain numbers.
 */
#include "study/study_execution.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

#include "problem/clumora_doc.h"
#include "problem/method_properties.h"
#include "study/study_starts.h"

namespace lumora {

namespace {

// An asked count of 0 means the hardware's, which may itself be reported as 0 and then becomes 1.
// There are never more threads than jobs, but at least one: 8 asked for 3 jobs gives 3, for no
// jobs 1.
unsigned thread_count(unsigned asked, std::uint64_t jobs) {
    unsigned count = asked != 0 ? asked : std::max(1U, std::thread::hardware_concurrency());
    if (jobs < count) {
        count = static_cast<unsigned>(std::max<std::uint64_t>(jobs, 1));
    }
    return count;
}

// The shared state of the workers of one study. Each job, a start by one method, is written
// by the one worker that took it into a slot of its own.
class study_workers {
  public:
    // The members are initialized in the order of their declaration, which starts_, jobs_, runs_
    // and finished_ rely on. The slots are made here in full, so no worker's write can move
    // another's run. The plan and the controls are held by reference and must outlive this object.
    study_workers(const study_plan& plan, const study_controls& controls)
        : plan_(plan),
          controls_(controls),
          starts_(shard_start_count(plan)),
          jobs_(starts_ * plan.methods.size()),
          runs_(jobs_),
          finished_(jobs_, 0) {
        // A study keeps only the end of each run, so a run's memory does not grow with its
        // length; the budget may differ between the methods.
        run_controls_.stop = stop_all_.get_token();
        run_controls_.memory_limit = controls.memory_limit;
        run_controls_.kept_approximations = 1;
        for (const study_method method : all_method_kinds) {
            budgets_.at(static_cast<std::size_t>(method)) = study_budget(plan, method);
        }
    }

    void run(unsigned threads) {
        // A stop of the caller's token stops every run at its next step.
        const std::stop_callback forward(controls_.stop, [this] { stop_all_.request_stop(); });
        {
            // Leaving this block joins the threads, so what follows sees every worker ended and
            // failure_ final.
            std::vector<std::jthread> workers;
            workers.reserve(threads);
            for (unsigned t = 0; t < threads; ++t) {
                workers.emplace_back([this, t] { work(t); });
            }
        }
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        // After a stop: the finished runs beyond the first unfinished one.
        const std::scoped_lock lock(order_mutex_);
        // In-order delivery stopped at the first gap; this pass steps over the gaps, so the
        // callback still sees rising job numbers and no run twice.
        for (; next_in_order_ < jobs_; ++next_in_order_) {
            if (finished_[next_in_order_] != 0 && controls_.in_order) {
                controls_.in_order(runs_[next_in_order_]);
            }
        }
    }

    // The finished runs, moved together in place so that no second array is needed.
    std::vector<study_run> finished_runs() {
        std::size_t kept = 0;
        for (std::size_t j = 0; j < jobs_; ++j) {
            if (finished_[j] != 0) {
                if (kept != j) {
                    runs_[kept] = std::move(runs_[j]);
                }
                ++kept;
            }
        }
        runs_.resize(kept);
        return std::move(runs_);
    }

  private:
    // With order_mutex_ held: the runs finished next in order.
    void hand_over_in_order() {
        // With jobs 0 and 2 finished, job 2 waits; when job 1 ends, 1 and 2 go out together. The
        // callback runs under the lock, so its calls never overlap, and a slow one holds up
        // workers that have a run to record.
        for (; next_in_order_ < jobs_ && finished_[next_in_order_] != 0; ++next_in_order_) {
            if (controls_.in_order) {
                controls_.in_order(runs_[next_in_order_]);
            }
        }
    }

    void work(unsigned worker) {
        // An exception that left a thread's function would end the program, so it is caught here
        // and carried over to run.
        try {
            // The runs of this worker tell their steps to the watcher, if any.
            run_controls controls = run_controls_;
            if (controls_.worker_steps) {
                controls.observer = [this, worker](const run_progress& progress) {
                    controls_.worker_steps(worker, progress.steps);
                };
            }
            while (!stop_all_.stop_requested()) {
                // Relaxed order is enough: the addition gives each number to one worker, and no
                // other data is passed through the counter.
                const std::uint64_t job = next_job_.fetch_add(1, std::memory_order_relaxed);
                if (job >= jobs_) {
                    return;
                }
                run_job(job, controls);
                if (controls_.worker_steps) {
                    controls_.worker_steps(worker, 0);
                }
            }
        } catch (...) {
            const std::scoped_lock lock(failure_mutex_);
            // The first failure is kept; the stop then makes the other workers wind down.
            if (!failure_) {
                failure_ = std::current_exception();
            }
            stop_all_.request_stop();
        }
    }

    void run_job(std::uint64_t job, run_controls& controls) {
        const std::uint64_t methods = plan_.methods.size();
        // The index counts starts of the whole study. For shard 2 of 3 with two methods, job 5 is
        // start 1 + 2 * 3 = 7 by the second method. Start point and seed follow from this index
        // alone, so they do not depend on the sharding, and the methods of one start share both.
        // Without methods there are no jobs, so the division never meets a 0.
        const std::uint64_t index = plan_.shard_number - 1 + (job / methods) * plan_.shard_count;
        const study_method method = plan_.methods[job % methods];
        controls.max_evaluations = budgets_.at(static_cast<std::size_t>(method));
        study_run run =
            run_from_start(plan_.settings, method, index, study_start(plan_, index),
                           lumora::run_seed(plan_.seed, index), controls, plan_.targets);
        // The slot stays marked unfinished, so a run cut short is neither handed over nor
        // returned.
        if (run.end_reason == run_end::stop_requested) {
            return;  // unfinished
        }
        // The run is stored before its flag is set under the lock, so whichever worker hands it
        // over sees it complete.
        runs_[job] = std::move(run);
        {
            const std::scoped_lock lock(order_mutex_);
            finished_[job] = 1;
            hand_over_in_order();
        }
        const std::uint64_t done = runs_done_.fetch_add(1, std::memory_order_relaxed) + 1;
        // Called outside the locks: calls from several workers may overlap, and a smaller count
        // may arrive after a larger one.
        if (controls_.observer) {
            controls_.observer(done);
        }
    }

    const study_plan& plan_;
    const study_controls& controls_;
    std::uint64_t starts_;
    std::uint64_t jobs_;
    std::vector<study_run> runs_;
    std::vector<std::uint8_t> finished_;
    run_controls run_controls_;
    std::array<std::uint64_t, all_method_kinds.size()> budgets_{};  // by method kind
    std::stop_source stop_all_;
    std::atomic<std::uint64_t> next_job_{0};
    std::atomic<std::uint64_t> runs_done_{0};
    std::mutex failure_mutex_;
    std::mutex order_mutex_;
    // Guarded by order_mutex_ along with finished_ while workers run; the jobs before it have been
    // dealt with.
    std::uint64_t next_in_order_ = 0;
    std::exception_ptr failure_;
};

}  // namespace

study_plan make_study_plan(const Function_Method& settings, const study_choices& request) {
    study_plan plan;
    plan.settings = settings;
    plan.methods = request.methods;
    // unique removes only neighbouring equals, so the methods are sorted first. A repeated method
    // would otherwise run twice from each start.
    std::sort(plan.methods.begin(), plan.methods.end());
    plan.methods.erase(std::unique(plan.methods.begin(), plan.methods.end()), plan.methods.end());
    plan.grid = request.grid;
    // A grid above 0 decides the number of starts, and the requested start_count is then ignored.
    plan.start_count = request.grid > 0
                           ? grid_cell_count(request.grid, settings.second_corner.size())
                           : request.start_count;
    plan.seed = request.seed;
    plan.shard_number = request.shard_number;
    plan.shard_count = request.shard_count;
    plan.max_evaluations = request.max_evaluations;
    return plan;
}

RealVector study_start(const study_plan& plan, std::uint64_t index) {
    const RealVector& c0 = plan.settings.first_corner;
    const RealVector& c1 = plan.settings.second_corner;
    return plan.grid > 0 ? grid_start(c0, c1, plan.grid, index)
                         : random_start(c0, c1, plan.seed, index);
}

std::uint64_t study_budget(const study_plan& plan, study_method method) {
    // A limit in the plan wins for all methods, even a limit of 0; in the settings, 0 means none
    // and gives way to the default.
    if (plan.max_evaluations) {
        return *plan.max_evaluations;
    }
    const std::uint64_t own = run_budget_of(plan.settings, method);
    return own != 0 ? own : default_study_max_evaluations;
}

std::uint64_t shard_start_count(const study_plan& plan) {
    return shard_start_count(plan.start_count, plan.shard_number, plan.shard_count);
}

std::uint64_t shard_start_count(std::uint64_t start_count, std::uint64_t shard_number,
                                std::uint64_t shard_count) {
    // Shard numbers begin at 1. A 0 wraps to the largest value and so yields no starts below.
    const std::uint64_t first = shard_number - 1;
    if (shard_count == 0 || first >= start_count) {
        return 0;
    }
    // For 10 starts, shard 2 of 4 has first = 1 and (10 - 1 - 1) / 4 + 1 = 3 starts: 1, 5 and 9.
    return (start_count - first - 1) / shard_count + 1;
}

std::uint64_t study_memory_per_run(std::size_t n) {
    // A block of the heap costs its bytes and about 16 more.
    constexpr std::uint64_t block_overhead = 16;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // Beyond this size the sums below could overflow; the largest value makes most_study_runs find
    // next to no room.
    if (n > most / (4 * sizeof(double))) {
        return most;
    }
    const std::uint64_t point = std::uint64_t{n} * sizeof(double) + block_overhead;
    // The record of the targets: a first hit per target or a trail of at most 61 points, the
    // larger, and the best at each budget.
    constexpr std::uint64_t longest_trail = 61;
    const std::uint64_t record =
        std::max(target_count * sizeof(std::uint64_t), longest_trail * sizeof(trail_point)) +
        block_overhead + fixed_budgets.size() * sizeof(double) + block_overhead;
    return sizeof(study_run) + 2 * point + record + sizeof(std::uint8_t) + sizeof(std::uint64_t) +
           sizeof(std::uint32_t);
}

std::uint64_t most_study_runs(std::uint64_t memory, std::size_t n) {
    // The division rounds down, so memory too small for a single run gives 0.
    const std::uint64_t fitting = memory / study_memory_per_run(n);
    return std::min<std::uint64_t>(fitting, std::vector<study_run>().max_size());
}

unsigned study_thread_count(const study_plan& plan, const study_controls& controls) {
    // The same product as the workers' number of jobs, so a caller can learn the thread count
    // before the study runs.
    return thread_count(controls.threads, shard_start_count(plan) * plan.methods.size());
}

std::vector<study_run> run_study(const study_plan& plan, const study_controls& controls) {
    study_workers workers(plan, controls);
    const unsigned threads = study_thread_count(plan, controls);
    // Returns after the workers have joined, which finished_runs needs; if it throws, no runs are
    // returned.
    workers.run(threads);
    return workers.finished_runs();
}

}  // namespace lumora
