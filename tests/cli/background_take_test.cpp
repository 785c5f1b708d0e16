// Runs handed to a thread of their own are taken once each, in order, and a failure of the
// taker comes back to the side that adds them.
#include "cli/background_take.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace lumora {
namespace {

// The index is stored a second time as the point, so run 7 has the point {7.0} and a test can see
// whether a run's parts stayed together.
study_run run_numbered(std::uint64_t index) {
    study_run run;
    run.index = index;
    run.point = {static_cast<double>(index)};
    return run;
}

TEST(BackgroundTake, EveryRunIsTakenOnceInOrderAcrossBatches) {
    // The counts cover no runs at all, both neighbours of 1024 and 1024 itself, and several times
    // that number.
    for (const std::uint64_t count : {0U, 1U, 1023U, 1024U, 1025U, 5000U}) {
        std::vector<std::uint64_t> taken;
        background_take taker([&](const study_run& run) {
            EXPECT_EQ(run.point, RealVector{static_cast<double>(run.index)});
            taken.push_back(run.index);
        });
        for (std::uint64_t k = 0; k < count; ++k) {
            taker.add(run_numbered(k));
        }
        // The lambda fills the vector on another thread, so it may be read here only after
        // finish() has returned.
        taker.finish();
        ASSERT_EQ(taken.size(), count);
        for (std::uint64_t k = 0; k < count; ++k) {
            ASSERT_EQ(taken[k], k) << count;
        }
    }
}

TEST(BackgroundTake, AFailureOfTheTakerIsThrownByFinishAndStopsTheTaking) {
    std::uint64_t taken = 0;
    background_take taker([&](const study_run& run) {
        // The throw comes before the increment, so runs 0 to 1499 are counted and run 1500 is not:
        // 1500 in all.
        if (run.index == 1500) {
            throw std::runtime_error("full disk");
        }
        ++taken;
    });
    // These calls are not guarded, so add() must not throw even once the taker has failed; the
    // error is expected from finish().
    for (std::uint64_t k = 0; k < 4000; ++k) {
        taker.add(run_numbered(k));
    }
    EXPECT_THROW(taker.finish(), std::runtime_error);
    EXPECT_EQ(taken, 1500U);
}

TEST(BackgroundTake, LeftWithoutFinishItWaitsForWhatItWasHanded) {
    // Declared outside the inner block, so the counter outlives the taker, whose destructor has to
    // wait for all 2048 runs.
    std::uint64_t taken = 0;
    {
        background_take taker([&](const study_run&) { ++taken; });
        for (std::uint64_t k = 0; k < 2048; ++k) {
            taker.add(run_numbered(k));
        }
    }
    EXPECT_EQ(taken, 2048U);
}

}  // namespace
}  // namespace lumora
