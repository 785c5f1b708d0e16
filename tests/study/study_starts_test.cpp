/*
 * Checks how the runs of a study get their seeds and their start points. A run's seed comes from
 * the study's seed and the run's index; a random start is drawn from the same two numbers within
 * the rectangle, and a grid start is worked out from the corners, the grid size and the index.
 * Since nothing else goes in, a start can be made again in any order. The tests share no data,
 * though one sets the program's random_state to see that drawing leaves it alone.
 */
#include "study/study_starts.h"

#include <gtest/gtest.h>

#include "numeric/random_source.h"

namespace lumora {
namespace {

TEST(StudyStarts, RunSeedsAreOddStatesThatSeedingKeeps) {
    // Zero and ~0 are the ends of the 64-bit range of study seeds.
    for (const std::uint64_t study_seed : {0ULL, 1ULL, 12345ULL, ~0ULL}) {
        for (std::uint64_t index = 0; index < 200; ++index) {
            const std::uint32_t seed = run_seed(study_seed, index);
            EXPECT_EQ(seed % 2, 1U);
            // lumora-cli --seed S seeds the state seed_from_time(S).
            EXPECT_EQ(seed_from_time(seed), seed);
        }
    }
    EXPECT_NE(run_seed(1, 0), run_seed(1, 1));
    EXPECT_NE(run_seed(1, 0), run_seed(2, 0));
}

TEST(StudyStarts, RandomStartsLieInTheRectangleWhateverTheCornersOrder) {
    struct Case {
        RealVector c0;
        RealVector c1;
    };
    // On the flat side both bounds are 5, so the start must be exactly 5 there. The sides of the
    // last case are 2e300 and 2e-300 long, both still within a double's range.
    const Case cases[] = {
        {{-2, -2}, {2, 2}},
        {{2, 2}, {-2, -2}},
        {{0, 5, -1}, {1, 5, -3}},  // a flat side and a reversed one
        {{1e300, -1e-300}, {-1e300, 1e-300}},
    };
    for (const Case& c : cases) {
        for (std::uint64_t index = 0; index < 500; ++index) {
            const RealVector start = random_start(c.c0, c.c1, 7, index);
            ASSERT_EQ(start.size(), c.c0.size());
            for (std::size_t j = 0; j < start.size(); ++j) {
                EXPECT_GE(start[j], std::min(c.c0[j], c.c1[j]));
                EXPECT_LE(start[j], std::max(c.c0[j], c.c1[j]));
            }
        }
    }
}

TEST(StudyStarts, RandomStartsDependOnTheSeedAndIndexOnly) {
    const RealVector c0{-2, -2};
    const RealVector c1{2, 2};
    EXPECT_EQ(random_start(c0, c1, 3, 41), random_start(c0, c1, 3, 41));
    EXPECT_NE(random_start(c0, c1, 3, 41), random_start(c0, c1, 3, 42));
    EXPECT_NE(random_start(c0, c1, 3, 41), random_start(c0, c1, 4, 41));
    // Drawing starts leaves the program's random source alone.
    random_state = 5;
    (void)random_start(c0, c1, 3, 41);
    EXPECT_EQ(random_state, 5U);
}

TEST(StudyStarts, RandomStartsSpreadOverTheRectangle) {
    const RealVector c0{0, 0};
    const RealVector c1{1, 1};
    int quadrant[4] = {};
    constexpr int count = 4000;
    for (std::uint64_t index = 0; index < count; ++index) {
        const RealVector start = random_start(c0, c1, 11, index);
        // The first coordinate adds 1 and the second adds 2, so (0.7, 0.2) is counted in quadrant
        // 1 and (0.2, 0.7) in quadrant 2.
        ++quadrant[(start[0] < 0.5 ? 0 : 1) + (start[1] < 0.5 ? 0 : 2)];
    }
    for (const int n : quadrant) {
        // About 1000 are expected in each; the standard deviation is near 27, so 150 is over five
        // of them.
        EXPECT_NEAR(n, count / 4.0, 150);
    }
}

TEST(StudyStarts, GridStartsAreCellCentresRowByRowFromTheFirstCorner) {
    struct Case {
        RealVector c0;
        RealVector c1;
        std::uint32_t K;
        std::uint64_t index;
        RealVector start;
    };
    // For index 6 with K 4 from (0, 0) to (4, 8), the column is 6 % 4 = 2 and the row 6 / 4 = 1;
    // cells are 1 by 2, so the centre is (2.5, 3). With the corners reversed, the steps run
    // downwards from the first corner.
    const Case cases[] = {
        {{-2, -2}, {2, 2}, 2, 0, {-1, -1}},
        {{-2, -2}, {2, 2}, 2, 1, {1, -1}},
        {{-2, -2}, {2, 2}, 2, 2, {-1, 1}},
        {{-2, -2}, {2, 2}, 2, 3, {1, 1}},
        {{2, 2}, {-2, -2}, 2, 1, {-1, 1}},
        {{0, 0}, {4, 8}, 4, 6, {2.5, 3}},
        {{0, 0}, {1, 1}, 1, 0, {0.5, 0.5}},
        // One variable: K cells along the interval.
        {{-2}, {2}, 4, 0, {-1.5}},
        {{-2}, {2}, 4, 3, {1.5}},
        {{2}, {-2}, 4, 1, {0.5}},
        {{0}, {1}, 1, 0, {0.5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid_start(c.c0, c.c1, c.K, c.index), c.start)
            << "K " << c.K << " index " << c.index;
    }
}

}  // namespace
}  // namespace lumora
