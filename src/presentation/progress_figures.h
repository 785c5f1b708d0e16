#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace lumora {

// The rate at which a count grows while a run goes on (the random search's trials), measured
// over about the last second, so that it follows a run whose pace changes: each reading is a
// time since the start and the count then; the rate is the growth per second from the oldest
// reading kept to the newest. Readings older than the window are dropped, except the newest of
// them, which starts the measured span.
class rate_meter {
  public:
    explicit rate_meter(std::chrono::milliseconds window = std::chrono::seconds(1))
        : window_(window) {}

    // A reading; times and counts must not go back.
    void add(std::chrono::milliseconds elapsed, std::uint64_t count);
    // Growth per second; none until two readings lie apart in time.
    [[nodiscard]] std::optional<double> per_second() const;

  private:
    struct reading {
        std::chrono::milliseconds elapsed;
        std::uint64_t count;
    };
    std::chrono::milliseconds window_;
    std::deque<reading> readings_;
};

// Where the step under way stands: "trial 1,234,567 of 1,000,000,000".
std::string trial_text(std::uint64_t trial, std::uint64_t limit);

// A rate of trials, rounded to a whole number: "52,300 trials per second", "1 trial per
// second".
std::string trial_rate_text(double per_second);

}  // namespace lumora
