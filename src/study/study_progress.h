#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lumora {

// What a study under way publishes for a display on another thread: for each of its worker
// threads, the steps of the run that worker has under way (0 while it has none). Each worker
// writes only its own slot, on a cache line of its own, with a relaxed store after each step;
// a reader sees every count as it stood a moment ago, never a torn value.
class study_progress {
  public:
    // Room for this many workers: at least the threads the study runs on.
    explicit study_progress(unsigned workers);

    [[nodiscard]] unsigned workers() const { return workers_; }

    // Worker thread: the run it has under way has made steps steps; 0 when it has none.
    void publish_steps(unsigned worker, std::uint64_t steps) {
        slots_[worker].steps.store(steps, std::memory_order_relaxed);
    }

    // The most steps of a run still going; 0 when none is.
    [[nodiscard]] std::uint64_t longest_run_steps() const;

  private:
    struct alignas(64) slot {
        std::atomic<std::uint64_t> steps{0};
    };
    unsigned workers_;
    std::unique_ptr<slot[]> slots_;
};

// The figures a display of a study's progress shows, from the runs done of all, the time since
// it started and the steps of its longest run still going.
struct study_figures {
    std::uint64_t done = 0;
    std::uint64_t planned = 0;
    std::chrono::milliseconds elapsed{0};
    std::uint64_t longest_run_steps = 0;

    // Runs finished per second so far; none before a run has finished or any time has passed.
    [[nodiscard]] std::optional<double> runs_per_second() const;
    // The time the runs not done yet take at that rate; none while the rate is unknown.
    [[nodiscard]] std::optional<std::chrono::milliseconds> remaining() const;
};

// "58 of 400 runs", grouped by thousands.
std::string runs_done_text(std::uint64_t done, std::uint64_t planned);
// "12.3 runs per second" (three significant digits, "1 run per second").
std::string run_rate_text(double per_second);
// A duration as "4.2 s" below a minute, "3 min 05 s" below an hour, "2 h 07 min" above.
std::string duration_text(std::chrono::milliseconds duration);

}  // namespace lumora
