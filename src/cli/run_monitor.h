#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

#include "optimization/run_control.h"

namespace lumora {

// Watches lumora-cli's runs from a thread of its own: a signal noted by signal_guard (Ctrl-C,
// SIGTERM, SIGHUP) asks the run to stop at its next step, and, when asked for, a one-line progress
// display on standard error shows the steps and the elapsed time once a run has gone on for a
// second, refreshed a few times a second and cleared when the monitor ends.
class run_monitor {
  public:
    // Throws std::bad_alloc when its thread cannot be started for want of memory.
    explicit run_monitor(bool show_progress);
    run_monitor(const run_monitor&) = delete;
    run_monitor& operator=(const run_monitor&) = delete;
    // Stops the thread and clears the progress line.
    ~run_monitor();

    // Controls for a run: the monitor's observer and stop token, and the given memory limit.
    [[nodiscard]] run_controls controls(std::size_t memory_limit);

    // For a study of total runs: the progress line counts the runs finished, which the returned
    // observer (safe to call from several threads) is told of, and shows the runs per second,
    // an estimate of the time left, and the steps of the longest run going.
    [[nodiscard]] std::function<void(std::uint64_t)> count_runs(std::uint64_t total);
    // The observer of the steps of each worker's run going (study_controls::worker_steps).
    [[nodiscard]] std::function<void(unsigned, std::uint64_t)> watch_workers();

  private:
    void watch(const std::stop_token& finish);
    void show_progress(std::chrono::steady_clock::duration elapsed) const;

    bool show_progress_;
    bool line_shown_ = false;
    std::stop_source stop_run_;
    std::atomic<std::uint64_t> steps_{0};
    std::atomic<std::uint64_t> runs_total_{0};  // 0 unless a study is watched
    // The steps of each study worker's run going; workers beyond the last slot are not shown.
    static constexpr std::size_t worker_slots = 4096;
    std::unique_ptr<std::atomic<std::uint64_t>[]> worker_steps_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::jthread watcher_;
};

}  // namespace lumora
