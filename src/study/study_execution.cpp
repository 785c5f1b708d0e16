#include "study/study_execution.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "problem/method_properties.h"
#include "study/study_starts.h"

namespace lumora {

namespace {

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
    study_workers(const study_plan& plan, const study_controls& controls)
        : plan_(plan),
          controls_(controls),
          starts_(shard_start_count(plan)),
          jobs_(starts_ * plan.methods.size()),
          runs_(jobs_),
          finished_(jobs_, 0) {
        // A study keeps only the end of each run, so a run's memory does not grow with its
        // length; the budget may differ between the methods.
        for (const study_method method : {study_method::cauchy, study_method::random}) {
            run_controls& run = run_controls_.at(method_index_of(method));
            run.stop = stop_all_.get_token();
            run.memory_limit = controls.memory_limit;
            run.kept_approximations = 1;
            run.max_evaluations = study_budget(plan, method);
        }
    }

    void run(unsigned threads) {
        // A stop of the caller's token stops every run at its next step.
        const std::stop_callback forward(controls_.stop, [this] { stop_all_.request_stop(); });
        {
            std::vector<std::jthread> workers;
            workers.reserve(threads);
            for (unsigned t = 0; t < threads; ++t) {
                workers.emplace_back([this] { work(); });
            }
        }
        if (failure_) {
            std::rethrow_exception(failure_);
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
    void work() {
        try {
            while (!stop_all_.stop_requested()) {
                const std::uint64_t job = next_job_.fetch_add(1, std::memory_order_relaxed);
                if (job >= jobs_) {
                    return;
                }
                run_job(job);
            }
        } catch (...) {
            const std::scoped_lock lock(failure_mutex_);
            if (!failure_) {
                failure_ = std::current_exception();
            }
            stop_all_.request_stop();
        }
    }

    void run_job(std::uint64_t job) {
        const std::uint64_t methods = plan_.methods.size();
        const std::uint64_t index = plan_.shard_number - 1 + (job / methods) * plan_.shard_count;
        const study_method method = plan_.methods[job % methods];
        study_run run = run_from_start(plan_.settings, method, index, study_start(plan_, index),
                                       lumora::run_seed(plan_.seed, index),
                                       run_controls_.at(method_index_of(method)));
        if (run.end_reason == run_end::stop_requested) {
            return;  // unfinished
        }
        runs_[job] = std::move(run);
        finished_[job] = 1;
        const std::uint64_t done = runs_done_.fetch_add(1, std::memory_order_relaxed) + 1;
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
    std::array<run_controls, 2> run_controls_;  // by method_index_of
    std::stop_source stop_all_;
    std::atomic<std::uint64_t> next_job_{0};
    std::atomic<std::uint64_t> runs_done_{0};
    std::mutex failure_mutex_;
    std::exception_ptr failure_;
};

}  // namespace

RealVector study_start(const study_plan& plan, std::uint64_t index) {
    const RealVector& c0 = plan.settings.first_corner;
    const RealVector& c1 = plan.settings.second_corner;
    return plan.grid > 0 ? grid_start(c0, c1, plan.grid, index)
                         : random_start(c0, c1, plan.seed, index);
}

std::uint64_t study_budget(const study_plan& plan, study_method method) {
    if (plan.max_evaluations) {
        return *plan.max_evaluations;
    }
    const std::uint64_t own = evaluation_budget(method == study_method::cauchy
                                                    ? plan.settings.cauchy_dialog.max_evaluations
                                                    : plan.settings.random_dialog.max_evaluations);
    return own != 0 ? own : default_study_max_evaluations;
}

std::uint64_t shard_start_count(const study_plan& plan) {
    const std::uint64_t first = plan.shard_number - 1;
    if (plan.shard_count == 0 || first >= plan.start_count) {
        return 0;
    }
    return (plan.start_count - first - 1) / plan.shard_count + 1;
}

std::vector<study_run> run_study(const study_plan& plan, const study_controls& controls) {
    study_workers workers(plan, controls);
    const std::uint64_t jobs = shard_start_count(plan) * plan.methods.size();
    workers.run(thread_count(controls.threads, jobs));
    return workers.finished_runs();
}

}  // namespace lumora
