#include "study/study_execution.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <exception>
#include <mutex>
#include <thread>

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
        run_controls_.stop = stop_all_.get_token();
        run_controls_.memory_limit = controls.memory_limit;
    }

    void run(unsigned threads) {
        // A stop of the caller's token stops every run at its next step.
        const std::stop_callback forward(controls_.stop, [this] { stop_all_.request_stop(); });
        {
            std::vector<std::jthread> workers;
            workers.reserve(threads);
            for (unsigned t = 0; t < threads; ++t) {
                workers.emplace_back([this, t] { work(t); });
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
    void work(unsigned worker) {
        // The runs of this worker publish their steps in its slot, when someone watches.
        run_controls controls = run_controls_;
        study_progress* const progress = controls_.progress;
        if (progress != nullptr) {
            controls.observer = [progress, worker](const run_progress& step) {
                progress->publish_steps(worker, step.steps);
            };
        }
        try {
            while (!stop_all_.stop_requested()) {
                const std::uint64_t job = next_job_.fetch_add(1, std::memory_order_relaxed);
                if (job >= jobs_) {
                    return;
                }
                run_job(job, controls);
                if (progress != nullptr) {
                    progress->publish_steps(worker, 0);
                }
            }
        } catch (...) {
            const std::scoped_lock lock(failure_mutex_);
            if (!failure_) {
                failure_ = std::current_exception();
            }
            stop_all_.request_stop();
        }
    }

    void run_job(std::uint64_t job, const run_controls& controls) {
        const std::uint64_t methods = plan_.methods.size();
        const std::uint64_t index = plan_.shard_number - 1 + (job / methods) * plan_.shard_count;
        const study_method method = plan_.methods[job % methods];
        study_run run = run_from_start(plan_.settings, method, index, study_start(plan_, index),
                                       lumora::run_seed(plan_.seed, index), controls);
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
    run_controls run_controls_;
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

std::uint64_t shard_start_count(const study_plan& plan) {
    const std::uint64_t first = plan.shard_number - 1;
    if (plan.shard_count == 0 || first >= plan.start_count) {
        return 0;
    }
    return (plan.start_count - first - 1) / plan.shard_count + 1;
}

unsigned study_thread_count(const study_plan& plan, const study_controls& controls) {
    return thread_count(controls.threads, shard_start_count(plan) * plan.methods.size());
}

std::vector<study_run> run_study(const study_plan& plan, const study_controls& controls) {
    study_workers workers(plan, controls);
    const unsigned threads = study_thread_count(plan, controls);
    assert(controls.progress == nullptr || controls.progress->workers() >= threads);
    workers.run(threads);
    return workers.finished_runs();
}

}  // namespace lumora
