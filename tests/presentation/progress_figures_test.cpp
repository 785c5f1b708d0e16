/*
 * Checks the figures shown while a run is in progress: the rate that rate_meter derives from timed
 * counts, and the texts made from counts and rates. Each table row feeds its readings to a new
 * meter in time order and then asks once for the rate.
 */
#include "presentation/progress_figures.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lumora {
namespace {

using std::chrono::milliseconds;

TEST(rate_meter_test, the_rate_is_the_growth_per_second_over_about_the_last_second) {
    struct reading {
        int ms;
        std::uint64_t count;
    };
    struct Case {
        const char* name;
        std::vector<reading> readings;
        std::optional<double> rate;
    };
    // A rate needs two readings at different times, as there is no elapsed time to divide by
    // otherwise. When readings are sparse the base may be much older than a second: at 6000 ms it
    // is the one at 3000 ms, so (900 - 300) / 3 s = 200.
    const Case cases[] = {
        {"no reading", {}, std::nullopt},
        {"one reading", {{100, 5000}}, std::nullopt},
        {"two at the same time", {{100, 5000}, {100, 6000}}, std::nullopt},
        {"two readings", {{100, 0}, {600, 5000}}, 10000.0},
        {"a steady pace", {{0, 0}, {100, 1000}, {200, 2000}, {300, 3000}}, 10000.0},
        // From 1.0 s on the first second is forgotten: only the last second's pace counts,
        // measured from the newest reading at least a second old.
        {"a run that slows down",
         {{0, 0}, {500, 1'000'000}, {1000, 2'000'000}, {1500, 2'000'100}, {2000, 2'000'200}},
         200.0},
        {"readings farther apart than the window", {{0, 0}, {3000, 300}, {6000, 900}}, 200.0},
        {"nothing grows", {{0, 7}, {400, 7}, {800, 7}}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rate_meter meter;
        for (const reading& r : c.readings) {
            meter.add(milliseconds(r.ms), r.count);
        }
        const std::optional<double> rate = meter.per_second();
        // Stops the test on a mismatch, so that *c.rate below is read only when it holds a value.
        ASSERT_EQ(rate.has_value(), c.rate.has_value());
        if (rate) {
            EXPECT_DOUBLE_EQ(*rate, *c.rate);
        }
    }
}

TEST(progress_figures_test, trials_and_their_rate_read_as_grouped_counts) {
    EXPECT_EQ(trial_text(1'234'567, 1'000'000'000), "trial 1,234,567 of 1,000,000,000");
    EXPECT_EQ(trial_text(0, 100), "trial 0 of 100");
    // The rate is rounded to a whole number before the noun is chosen: 0.6 becomes 1 and takes the
    // singular, while 0 takes the plural.
    EXPECT_EQ(trial_rate_text(52'300.4), "52,300 trials per second");
    EXPECT_EQ(trial_rate_text(0.6), "1 trial per second");
    EXPECT_EQ(trial_rate_text(0.0), "0 trials per second");
}

}  // namespace
}  // namespace lumora
