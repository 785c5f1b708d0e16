/*
 * Measures a growth rate over a sliding window of readings and words trial counts and rates for
 * display. Each added reading also trims the old ones, so the rate needs just the two ends of the
 * queue.
 */
#include "presentation/progress_figures.h"

#include <cmath>

#include "optimization/run_control.h"
#include "support/checked_conversion.h"

namespace lumora {

void rate_meter::add(std::chrono::milliseconds elapsed, std::uint64_t count) {
    readings_.push_back({elapsed, count});
    // Testing the second reading keeps one at or before the window's start. With a 1000 ms window
    // and readings at 0, 400, 1100 and 1500, the cutoff is 500: 0 goes, 400 stays.
    while (readings_.size() > 2 && readings_[1].elapsed <= elapsed - window_) {
        readings_.pop_front();
    }
}

std::optional<double> rate_meter::per_second() const {
    if (readings_.size() < 2 || readings_.back().elapsed <= readings_.front().elapsed) {
        return std::nullopt;
    }
    const auto grown = static_cast<double>(readings_.back().count - readings_.front().count);
    const std::chrono::duration<double> span = readings_.back().elapsed - readings_.front().elapsed;
    return grown / span.count();
}

std::string trial_text(std::uint64_t trial, std::uint64_t limit) {
    return "trial " + grouped_count(trial) + " of " + grouped_count(limit);
}

std::string trial_rate_text(double per_second) {
    const std::int64_t whole = truncate_to_int64(std::round(per_second));
    return grouped_count(whole > 0 ? static_cast<std::uint64_t>(whole) : 0) +
           (whole == 1 ? " trial per second" : " trials per second");
}

}  // namespace lumora
