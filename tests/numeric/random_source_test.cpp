/*
 * Pins down a 32-bit random number generator: its seeding, its exact state sequence, the scaling
 * to a double, and the points drawn from a box. The free functions advance one program-wide state,
 * while a random_source object advances only its own. Tests that use the shared state set it
 * first, so their expected numbers do not depend on what ran earlier. The later tests hold the
 * fast draw loops to the plain ones bit for bit, with the wide instructions switched off and on.
 */
#include "numeric/random_source.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace lumora {
namespace {

// An even clock gains one and an odd one stays, so the seed is never zero, a state that
// multiplication could not leave.
TEST(RandomSource, SeedIsTheClockMadeOdd) {
    EXPECT_EQ(seed_from_time(1000), 1001U);
    EXPECT_EQ(seed_from_time(1001), 1001U);
    // Only the low 32 bits of the clock count.
    EXPECT_EQ(seed_from_time(0x1'0000'0004LL), 5U);
    EXPECT_EQ(seed_from_time(0xFFFF'FFFELL), 0xFFFF'FFFFU);
}

// Each step multiplies the state modulo 2^32. From 1, the first state is therefore the multiplier
// 663608941 itself and the second is its square, reduced to 4216535657.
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
        // The table gives seven decimals, so the tolerance is half a unit in the last one.
        EXPECT_NEAR(u, draw.value, 5e-8);
    }
}

TEST(RandomSource, ScaleIsTheRoundedInverseOf2To32NotTwoToTheMinus32) {
    random_state = 1;
    const double u = next_uniform();
    // Exact equality is intended. The constant exceeds 2^-32 by about 6 parts in 10^13, which
    // changes the low bits, yet even the largest state still scales to less than 1.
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
    // This must be checked before the loop below, which advances the program-wide state through
    // the same three draws.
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
    // The second draw, 0.9817387, is stretched over the side from 10 to 20: 10 + 9.817387. The
    // tolerance grows tenfold with the side.
    EXPECT_NEAR(p[1], 19.817387, 5e-7);
    EXPECT_EQ(random_state, 4216535657U);
}

TEST(UniformPoint, EqualCornersStillDrawAndEmptyCornersDoNot) {
    random_state = 1;
    EXPECT_EQ(uniform_point(RealVector{3, 4}, RealVector{3, 4}), (RealVector{3, 4}));
    // Two coordinates use up two draws even though both sides have zero width, so the state
    // depends on the dimension and not on the box.
    EXPECT_EQ(random_state, 4216535657U);
    EXPECT_TRUE(uniform_point(RealVector{}, RealVector{}).empty());
    EXPECT_EQ(random_state, 4216535657U);
}

// The draws one after another, from next_uniform, and the cut written out: what the draw loops
// with powers must give, bit for bit, on either instruction set.
RealVector drawn_one_by_one(random_source& source, const RealVector& a, const RealVector& b,
                            const RealVector* lo, const RealVector* hi) {
    RealVector point = source.uniform_point(a, b);
    // Null lo means no cut; when lo is given, hi is dereferenced too and must not be null.
    if (lo != nullptr) {
        for (std::size_t i = 0; i < point.size(); ++i) {
            // Both comparisons are false for a NaN, so it passes through the cut unchanged.
            if (point[i] > (*hi)[i]) {
                point[i] = (*hi)[i];
            }
            if (point[i] < (*lo)[i]) {
                point[i] = (*lo)[i];
            }
        }
    }
    return point;
}

// Comparing bits lets equal NaNs match and tells 0.0 from -0.0, neither of which == on doubles
// does.
std::vector<std::uint64_t> bits_of(const RealVector& x) {
    std::vector<std::uint64_t> bits;
    for (const double c : x) {
        bits.push_back(std::bit_cast<std::uint64_t>(c));
    }
    return bits;
}

TEST(RandomSource, DrawLoopsGiveTheSequentialDrawsOnEitherInstructionSet) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Sizes around the wide loop's width and its smallest length; boxes inside the cut, across
    // it, wholly outside it, and with coordinates that are not numbers.
    struct Case {
        std::size_t n;
        double a;
        double b;
        double lo;
        double hi;
        bool nan_in_box;
    };
    const Case cases[] = {
        {1, -1.0, 1.0, -2.0, 2.0, false},   {2, 0.4, 0.6, 0.0, 0.5, false},
        {3, -3.0, 3.0, -1.0, 1.0, false},   {7, 2.0, -2.0, -0.5, 0.25, false},
        {8, 1.5, 2.5, -1.0, 1.0, false},    {9, -0.01, 0.01, 0.0, 0.0, false},
        {16, -1.0, 1.0, -1.0, 1.0, true},   {100, -2.5, 2.5, -2.0, 2.0, false},
        {101, -0.5, -0.5, -2.0, 2.0, true}, {257, -4.0, 4.0, -2.0, 2.0, true},
    };
    const std::uint32_t seeds[] = {1, 0xFFFFFFFFU, 663608941U, 12345U};
    // Without AVX2 the second pass still runs, but the request for wide draws is refused.
    for (const bool wide : {false, true}) {
        allow_wide_draws(wide);
        for (const Case& c : cases) {
            RealVector a = filled_vector(static_cast<std::int32_t>(c.n), c.a);
            const RealVector b = filled_vector(static_cast<std::int32_t>(c.n), c.b);
            const RealVector lo = filled_vector(static_cast<std::int32_t>(c.n), c.lo);
            const RealVector hi = filled_vector(static_cast<std::int32_t>(c.n), c.hi);
            if (c.nan_in_box) {
                a[c.n / 2] = nan;
                a[c.n - 1] = nan;
            }
            // The powers depend only on the length, so one table serves every seed and draw.
            const std::vector<std::uint32_t> powers = multiplier_powers(c.n);
            for (const std::uint32_t seed : seeds) {
                SCOPED_TRACE(testing::Message()
                             << "wide " << wide << ", n " << c.n << ", seed " << seed);
                random_source reference(seed);
                random_source tested(seed);
                RealVector point;
                // Plain and cut draws alternate on the same two sources, so a wrong state after
                // one call would also spoil the next.
                for (int draw = 0; draw < 3; ++draw) {
                    const RealVector plain = drawn_one_by_one(reference, a, b, nullptr, nullptr);
                    tested.uniform_point_into(a, b, point, powers);
                    EXPECT_EQ(bits_of(point), bits_of(plain));
                    EXPECT_EQ(tested.state, reference.state);
                    const RealVector cut = drawn_one_by_one(reference, a, b, &lo, &hi);
                    tested.uniform_box_point_into(a, b, lo, hi, point, powers);
                    EXPECT_EQ(bits_of(point), bits_of(cut));
                    EXPECT_EQ(tested.state, reference.state);
                }
                if (c.nan_in_box) {
                    // Agreement alone would not show a NaN lost on both sides, so its survival is
                    // checked directly.
                    EXPECT_TRUE(std::isnan(point[c.n - 1]));
                }
            }
        }
    }
    // The switch outlives this test, so it is turned back on for those that follow.
    allow_wide_draws(true);
}

TEST(RandomSource, WideDrawsAreUsedOnlyWhereTheProcessorHasThem) {
    __builtin_cpu_init();
    const bool has_avx2 = __builtin_cpu_supports("avx2") != 0;
    EXPECT_FALSE(allow_wide_draws(false));
    EXPECT_FALSE(wide_draws());
    // The return value is the setting now in force, not the one asked for.
    EXPECT_EQ(allow_wide_draws(true), has_avx2);
    EXPECT_EQ(wide_draws(), has_avx2);
}

}  // namespace
}  // namespace lumora
