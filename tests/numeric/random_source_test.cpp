/*
 * Fixes the random sequence number by number, so that a run can be repeated from its seed. The
 * free functions share the program-wide random_state, so each test that draws from it sets it
 * first; a random_source object carries its own state.
 */
#include "numeric/random_source.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

// An even clock value goes up by one and an odd one stays: 1000 and 1001 both give 1001.
TEST(RandomSource, SeedIsTheClockMadeOdd) {
    EXPECT_EQ(seed_from_time(1000), 1001U);
    EXPECT_EQ(seed_from_time(1001), 1001U);
    // Only the low 32 bits of the clock count.
    EXPECT_EQ(seed_from_time(0x1'0000'0004LL), 5U);
    EXPECT_EQ(seed_from_time(0xFFFF'FFFELL), 0xFFFF'FFFFU);
}

TEST(RandomSource, SequenceFromStateOne) {
    struct Draw {
        std::uint32_t state;
        double value;
    };
    const Draw expected[] = {
        {663608941U, 0.1545085}, {4216535657U, 0.9817387}, {1508633781U, 0.3512562}};
    random_state = 1;
    for (const Draw& draw : expected) {
        const double u = next_uniform();
        EXPECT_EQ(random_state, draw.state);
        EXPECT_NEAR(u, draw.value, 5e-8);
    }
}

TEST(RandomSource, ScaleIsTheRoundedInverseOf2To32NotTwoToTheMinus32) {
    random_state = 1;
    const double u = next_uniform();
    // Exact equality, because the slightly rounded factor is part of the sequence; dividing by
    // 2^32 gives another double.
    EXPECT_EQ(u, 663608941.0 * 2.32830643654e-10);
    EXPECT_NE(u, 663608941.0 / 4294967296.0);
}

TEST(RandomSource, AnObjectDrawsTheSameSequenceFromAStateOfItsOwn) {
    random_state = 1;
    random_source own(1);
    double own_draws[3] = {};
    for (double& u : own_draws) {
        u = own.next_uniform();
    }
    EXPECT_EQ(own.state, 1508633781U);
    EXPECT_EQ(random_state, 1U) << "the program-wide state moved";
    for (const double u : own_draws) {
        EXPECT_EQ(next_uniform(), u);
    }
    EXPECT_EQ(program_random_source().state, random_state);

    random_source a(7);
    random_source b(7);
    EXPECT_EQ(a.uniform_point(RealVector{0, 10}, RealVector{1, 20}),
              b.uniform_point(RealVector{0, 10}, RealVector{1, 20}));
}

TEST(UniformPoint, DrawsOncePerCoordinateInIndexOrder) {
    random_state = 1;
    const RealVector p = uniform_point(RealVector{0, 10}, RealVector{1, 20});
    EXPECT_NEAR(p[0], 0.1545085, 5e-8);
    // 10 + 10 * 0.9817387, the second draw, with a tolerance ten times wider for the side of
    // length 10.
    EXPECT_NEAR(p[1], 19.817387, 5e-7);
    EXPECT_EQ(random_state, 4216535657U);
}

// The state moves by one draw per coordinate even when the corners leave no choice.
TEST(UniformPoint, EqualCornersStillDrawAndEmptyCornersDoNot) {
    random_state = 1;
    EXPECT_EQ(uniform_point(RealVector{3, 4}, RealVector{3, 4}), (RealVector{3, 4}));
    EXPECT_EQ(random_state, 4216535657U);
    EXPECT_TRUE(uniform_point(RealVector{}, RealVector{}).empty());
    EXPECT_EQ(random_state, 4216535657U);
}

}  // namespace
}  // namespace lumora
