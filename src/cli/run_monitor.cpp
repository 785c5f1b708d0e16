/*
 * Runs a background thread that turns a noted signal into a stop request and draws the progress
 * line. The running side only stores counts in atomics and holds a stop token; the thread reads
 * the counts and makes the request. The closures handed out capture this, so the monitor must
 * outlive the runs that use them.
 */
#include "cli/run_monitor.h"

#include "cli/signal_guard.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <new>
#include <string>
#include <system_error>

namespace lumora {

namespace {

// One direct write, past the streams' buffers; its result is dropped, since a lost progress line
// does not affect the run.
void write_to_standard_error(const std::string& text) {
    (void)!::write(STDERR_FILENO, text.data(), text.size());
}

constexpr std::chrono::milliseconds watch_interval{100};
constexpr std::chrono::seconds progress_delay{1};
// Return to the start of the line, and erase to its end.
constexpr const char* clear_line = "\r\033[K";

}  // namespace

run_monitor::run_monitor(bool show_progress) : show_progress_(show_progress) {
    try {
        // Started in the body, once the members that watch uses have been initialised.
        watcher_ = std::jthread([this](const std::stop_token& finish) { watch(finish); });
    } catch (const std::system_error&) {
        // The system has no memory left for the thread's stack: the program is out of memory.
        throw std::bad_alloc();
    }
}

run_monitor::~run_monitor() {
    watcher_.request_stop();
    // line_shown_ is a plain bool that the thread writes, so it may be read only after the join.
    watcher_.join();
    if (line_shown_) {
        write_to_standard_error(clear_line);
    }
}

run_controls run_monitor::controls(std::size_t memory_limit) {
    run_controls controls;
    controls.observer = [this](const run_progress& progress) {
        steps_.store(progress.steps, std::memory_order_relaxed);
    };
    controls.stop = stop_run_.get_token();
    controls.memory_limit = memory_limit;
    return controls;
}

std::function<void(std::uint64_t)> run_monitor::count_runs(std::uint64_t total) {
    // A total other than 0 switches the line from steps to runs; steps_ then holds the number of
    // finished runs.
    runs_total_.store(total, std::memory_order_relaxed);
    return [this](std::uint64_t done) { steps_.store(done, std::memory_order_relaxed); };
}

void run_monitor::watch(const std::stop_token& finish) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    while (!finish.stop_requested()) {
        // The predicate is never true, so the wait ends after 100 ms, or early when the destructor
        // requests a stop; the mutex guards no data.
        wake.wait_for(lock, finish, watch_interval, [] { return false; });
        if (first_signal_received() != 0) {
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
    const std::string count = runs_total == 0
                                  ? grouped_count(steps_.load(std::memory_order_relaxed)) + " steps"
                                  : grouped_count(steps_.load(std::memory_order_relaxed)) + " of " +
                                        grouped_count(runs_total) + " runs";
    write_to_standard_error(std::string(clear_line) + "lumora-cli: " + count + ", " +
                            std::to_string(seconds) + " s");
}

}  // namespace lumora
