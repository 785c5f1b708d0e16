/*
 * A watcher thread wakes at short intervals, turns a received signal into a stop request for the
 * run, and redraws the progress line from shared counters. The running code never draws; the
 * callbacks handed out here just store the latest counts in atomics, which the watcher reads.
 * Those callbacks and the stop token are tied to the monitor, so it has to outlive the runs that
 * use them. Destruction ends the watcher first and then erases the line.
 */
#include "cli/run_monitor.h"

#include "cli/signal_guard.h"
#include "support/checked_conversion.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <iomanip>
#include <locale>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <system_error>

namespace lumora {

namespace {

void write_to_standard_error(const std::string& text) {
    (void)!::write(STDERR_FILENO, text.data(), text.size());
}

// Bounds how long a received signal waits before it is passed on, and also paces the redrawing of
// the line.
constexpr std::chrono::milliseconds watch_interval{100};
constexpr std::chrono::seconds progress_delay{1};
// Return to the start of the line, and erase to its end.
constexpr const char* clear_line = "\r\033[K";

}  // namespace

run_monitor::run_monitor(bool show_progress)
    : show_progress_(show_progress),
      // Made before the watcher starts, which reads them.
      worker_steps_(show_progress ? std::make_unique<std::atomic<std::uint64_t>[]>(worker_slots)
                                  : nullptr) {
    try {
        watcher_ = std::jthread([this](const std::stop_token& finish) { watch(finish); });
    } catch (const std::system_error&) {
        // The system has no memory left for the thread's stack: the program is out of memory.
        throw std::bad_alloc();
    }
}

run_monitor::~run_monitor() {
    watcher_.request_stop();
    // line_shown_ is a plain bool written by the watcher, so it may be read only after the join.
    watcher_.join();
    if (line_shown_) {
        write_to_standard_error(clear_line);
    }
}

run_controls run_monitor::controls(std::size_t memory_limit) {
    run_controls controls;
    controls.observer = [this](const run_progress& progress) {
        // Relaxed order is enough, since the counter is only displayed and no other data depends
        // on it.
        steps_.store(progress.steps, std::memory_order_relaxed);
    };
    controls.stop = stop_run_.get_token();
    controls.memory_limit = memory_limit;
    return controls;
}

std::function<void(std::uint64_t)> run_monitor::count_runs(std::uint64_t total) {
    runs_total_.store(total, std::memory_order_relaxed);
    // done replaces the count rather than adding to it, so it must be the number finished so far.
    return [this](std::uint64_t done) { steps_.store(done, std::memory_order_relaxed); };
}

std::function<void(unsigned, std::uint64_t)> run_monitor::watch_workers() {
    if (!worker_steps_) {
        // Without a progress line there are no slots, and the caller gets an empty function, which
        // must be tested before it is called.
        return {};
    }
    return [slots = worker_steps_.get()](unsigned worker, std::uint64_t steps) {
        if (worker < worker_slots) {
            slots[worker].store(steps, std::memory_order_relaxed);
        }
    };
}

void run_monitor::watch(const std::stop_token& finish) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    while (!finish.stop_requested()) {
        // The predicate is constantly false, so the wait ends only after the interval or at once
        // when the destructor requests a stop.
        wake.wait_for(lock, finish, watch_interval, [] { return false; });
        if (first_signal_received() != 0) {
            // Later passes repeat this request, which has no further effect.
            stop_run_.request_stop();
        }
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        if (show_progress_ && elapsed >= progress_delay) {
            show_progress(elapsed);
            line_shown_ = true;
        }
    }
}

void run_monitor::show_progress(std::chrono::steady_clock::duration elapsed) const {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    const std::uint64_t runs_total = runs_total_.load(std::memory_order_relaxed);
    const std::uint64_t count = steps_.load(std::memory_order_relaxed);
    if (runs_total == 0) {
        write_to_standard_error(std::string(clear_line) + "lumora-cli: " + grouped_count(count) +
                                " steps, " + std::to_string(seconds) + " s");
        return;
    }
    std::string line = std::string(clear_line) + "lumora-cli: " + grouped_count(count) + " of " +
                       grouped_count(runs_total) + " runs";
    const double elapsed_seconds = std::chrono::duration<double>(elapsed).count();
    const double rate = elapsed_seconds > 0.0 ? static_cast<double>(count) / elapsed_seconds : 0.0;
    std::ostringstream figures;
    figures.imbue(std::locale::classic());
    figures << std::setprecision(3) << ", " << rate << " runs/s, " << seconds << " s";
    // A count of zero would divide by a zero rate, and one above the total would wrap the unsigned
    // subtraction. With 50 of 200 runs done after 10 s, the rate is 5 runs/s and 150 / 5 gives
    // about 30 s left.
    if (count > 0 && count < runs_total) {
        const double left = static_cast<double>(runs_total - count) / rate;
        figures << ", about " << truncate_to_int64(std::ceil(left)) << " s left";
    }
    line += figures.str();
    if (worker_steps_) {
        std::uint64_t longest = 0;
        for (std::size_t k = 0; k < worker_slots; ++k) {
            longest = std::max(longest, worker_steps_[k].load(std::memory_order_relaxed));
        }
        if (longest > 0) {
            line += ", longest run going " + grouped_count(longest) + " steps";
        }
    }
    write_to_standard_error(line);
}

}  // namespace lumora
