/*
 * Turns what a study's worker threads publish and the number of runs done into a rate, a remaining
 * time and short texts for a display. The display reads the step counts while the workers write
 * them, with no lock; the other figures are worked out from plain numbers. The remaining time is
 * derived from the rate, so it is unknown exactly when the rate is.
 */
#include "study/study_progress.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

#include "optimization/run_control.h"
#include "support/checked_conversion.h"

namespace lumora {

study_progress::study_progress(unsigned workers)
    : workers_(workers), slots_(std::make_unique<slot[]>(workers)) {}

// The slots are read one after another, so the maximum may mix counts of slightly different
// moments. Relaxed loads suffice because nothing else is read on the strength of a count.
std::uint64_t study_progress::longest_run_steps() const {
    std::uint64_t longest = 0;
    for (unsigned w = 0; w < workers_; ++w) {
        longest = std::max(longest, slots_[w].steps.load(std::memory_order_relaxed));
    }
    return longest;
}

std::optional<double> study_figures::runs_per_second() const {
    // Besides the division by the time below, this protects remaining(), which divides by the
    // rate: a rate that is returned is above zero.
    if (done == 0 || elapsed.count() <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(done) * 1000.0 / static_cast<double>(elapsed.count());
}

std::optional<std::chrono::milliseconds> study_figures::remaining() const {
    const std::optional<double> rate = runs_per_second();
    if (!rate) {
        return std::nullopt;
    }
    // The subtraction is unsigned and would wrap round to a huge count if done exceeded planned.
    // With 58 of 400 runs done in 4,000 ms the rate is 14.5, and 342 * 1000 / 14.5 gives 23,586
    // ms.
    const std::uint64_t left = planned > done ? planned - done : 0;
    const double milliseconds = static_cast<double>(left) * 1000.0 / *rate;
    return std::chrono::milliseconds(truncate_to_int64(std::round(milliseconds)));
}

std::string runs_done_text(std::uint64_t done, std::uint64_t planned) {
    return grouped_count(done) + " of " + grouped_count(planned) +
           (planned == 1 ? " run" : " runs");
}

std::string run_rate_text(double per_second) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    // In the default notation this counts significant digits, not decimals: 12.345 is written as
    // 12.3.
    text.precision(3);
    text << per_second << (per_second == 1.0 ? " run per second" : " runs per second");
    return text.str();
}

std::string duration_text(std::chrono::milliseconds duration) {
    const std::int64_t ms = std::max<std::int64_t>(duration.count(), 0);
    std::array<char, 64> text{};
    if (ms < 60'000) {
        std::snprintf(text.data(), text.size(), "%.1f s", static_cast<double>(ms) / 1000.0);
    } else if (ms < 3'600'000) {
        // Whole seconds are cut, not rounded: 185,900 ms gives 185 s, written as 3 min 05 s.
        const std::int64_t seconds = ms / 1000;
        std::snprintf(text.data(), text.size(), "%lld min %02lld s",
                      static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
    } else {
        const std::int64_t minutes = ms / 60'000;
        std::snprintf(text.data(), text.size(), "%lld h %02lld min",
                      static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
    }
    return text.data();
}

}  // namespace lumora
