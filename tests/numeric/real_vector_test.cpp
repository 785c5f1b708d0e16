/*
 * Sets out the rules of RealVector arithmetic at its edges: operands of unequal length, empty
 * vectors, division by zero and lengths below one. Empty vectors pass through without an error,
 * while a request for zero components is fatal.
 */
#include "numeric/real_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumora {
namespace {

TEST(FilledVector, BuildsEqualComponentsAndEmptyForNegativeLength) {
    EXPECT_EQ(filled_vector(3, 1.0), (RealVector{1.0, 1.0, 1.0}));
    EXPECT_TRUE(filled_vector(-4, 1.0).empty());
}

// EXPECT_EXIT makes the call in a child process, so the exit does not end the test program. Only 0
// is fatal; a negative length gives an empty vector.
TEST(FilledVectorDeathTest, ZeroComponentsEndTheProcessWithStatusOne) {
    EXPECT_EXIT(filled_vector(0, 1.0), testing::ExitedWithCode(1), "");
}

// Components of the second operand beyond the first's length are dropped, here the 30.
TEST(RealVectorArithmetic, FirstOperandSetsTheLength) {
    EXPECT_EQ((RealVector{1, 2} + RealVector{10, 20, 30}), (RealVector{11, 22}));
    EXPECT_EQ((RealVector{1, 2} - RealVector{10, 20, 30}), (RealVector{-9, -18}));
    EXPECT_EQ((RealVector{1, -2} * 3.0), (RealVector{3, -6}));
    EXPECT_EQ(elementwise_product(RealVector{1, -2, 3}, RealVector{1, -2, 3}),
              (RealVector{1, 4, 9}));
}

TEST(RealVectorArithmetic, EmptyOperandsGiveEmptyResults) {
    const RealVector empty;
    EXPECT_TRUE((empty + empty).empty());
    EXPECT_TRUE((empty - empty).empty());
    EXPECT_TRUE((empty * 2.0).empty());
    EXPECT_TRUE((empty / 2.0).empty());
}

TEST(RealVectorArithmetic, DivisionByZeroFollowsIeee) {
    const RealVector signs = RealVector{1, -2} / 0.0;
    EXPECT_EQ(signs[0], std::numeric_limits<double>::infinity());
    EXPECT_EQ(signs[1], -std::numeric_limits<double>::infinity());
    const RealVector zero_over_zero = RealVector{0, 1} / 0.0;
    // NaN is unequal even to itself, so it needs isnan.
    EXPECT_TRUE(std::isnan(zero_over_zero[0]));
    EXPECT_EQ(zero_over_zero[1], std::numeric_limits<double>::infinity());
}

TEST(Norm, IsEuclideanAndZeroForEmpty) {
    EXPECT_EQ(norm(RealVector{}), 0.0);
    EXPECT_EQ(norm(RealVector{3, 4}), 5.0);
}

}  // namespace
}  // namespace lumora
