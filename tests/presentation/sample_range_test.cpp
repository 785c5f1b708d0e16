/*
 * Cuts sequences of doubles into blocks, scans the blocks separately, combines them and requires
 * the very bits that one scan from first to last gives. Order matters because not-a-number and
 * zeros of both signs make the result depend on which sample came first. scan_in_order is the
 * reference and range_of_blocks takes the path under test, through scan_block and then
 * combine_blocks. The table of cases feeds the first test, while the second looks at single
 * blocks.
 */
#include "presentation/sample_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace lumora {
namespace {

// Every ordered comparison with this value is false, which is why a scan passes over it unless it
// comes first.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Plain == would take +0 and -0 as equal and not-a-number as different from itself. Comparing the
// bits tells the zeros apart and lets a not-a-number result match the expected one.
bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The one scan in sampling order that the block ranges must reproduce.
sample_range scan_in_order(const std::vector<double>& samples) {
    // Needs at least one sample. If the first is not a number, no comparison below can succeed and
    // both ends keep it.
    sample_range range{samples.front(), samples.front()};
    for (const double v : samples) {
        // The comparison is strict, so an equal value does not replace the earlier one: after -0,
        // a later +0 leaves -0 in place.
        if (range.largest < v) {
            range.largest = v;
        }
        if (range.smallest > v) {
            range.smallest = v;
        }
    }
    return range;
}

// The range from the samples cut before each of the given positions.
sample_range range_of_blocks(const std::vector<double>& samples,
                             const std::vector<std::size_t>& cuts) {
    std::vector<block_range> blocks;
    std::size_t begin = 0;
    // One block more than there are cuts, the last running to the end: cuts {2, 5} of 8 samples
    // give [0, 2), [2, 5) and [5, 8). The cuts must ascend and stay within the samples, or the
    // unsigned length would wrap.
    for (std::size_t k = 0; k <= cuts.size(); ++k) {
        const std::size_t end = k < cuts.size() ? cuts[k] : samples.size();
        blocks.push_back(scan_block(std::span(samples).subspan(begin, end - begin)));
        begin = end;
    }
    // The first sample is passed separately because a block starts at its first number. The blocks
    // alone would not show that the whole sequence began with not-a-number, which decides both
    // ends.
    return combine_blocks(samples.front(), blocks);
}

struct Case {
    const char* label;
    std::vector<double> samples;
    double largest;
    double smallest;
};

// Among the zeros after negatives, the largest goes from -1 to -0 and the +0 after it is not
// greater, so -0 is expected. After positives, the smallest likewise stops at the first zero, +0.
const Case cases[] = {
    {"plain numbers", {3, -1, 4, 1, -5, 9, 2, 6}, 9, -5},
    {"the first sample is not a number: both ends stay", {nan, 1, -2, 3}, nan, nan},
    {"a block starting with not a number", {1, 2, nan, 5, -3, nan}, 5, -3},
    {"a block of nothing but not a number", {1, nan, nan, nan, 0.5}, 1, 0.5},
    {"+0 first, then -0: +0 stays", {0.0, -0.0, -0.0, 0.0}, 0.0, 0.0},
    {"-0 first, then +0: -0 stays", {-0.0, 0.0, 0.0, -0.0}, -0.0, -0.0},
    {"zeros of both signs after negatives", {-1, -0.0, 0.0, -2, 0.0, -0.0}, -0.0, -2},
    {"zeros of both signs after positives", {2, 0.0, -0.0, 1, -0.0}, 2, 0.0},
    {"not a number before a later block's -0", {-4, nan, -0.0, nan, 0.0}, -0.0, -4},
    {"infinities", {1, -inf, inf, nan, 2}, inf, -inf},
    {"a single sample", {-0.0}, -0.0, -0.0},
};

TEST(SampleRange, EveryCutIntoBlocksGivesTheScanInOrderAndItsCount) {
    for (const Case& c : cases) {
        const sample_range in_order = scan_in_order(c.samples);
        // The table is checked against the reference scan first, since a wrong expectation would
        // make the block comparisons below meaningless.
        ASSERT_TRUE(same_bits(in_order.largest, c.largest)) << c.label;
        ASSERT_TRUE(same_bits(in_order.smallest, c.smallest)) << c.label;

        // No cut, one cut anywhere, two cuts anywhere, and a cut before every sample.
        std::vector<std::vector<std::size_t>> cuttings{{}};
        const std::size_t n = c.samples.size();
        // Cuts run from 1 to n - 1, so no block is empty. Eight samples give 1 + 7 + 21 + 1 = 30
        // cuttings. For a single sample both loops do nothing, and the uncut case is tried twice.
        for (std::size_t a = 1; a < n; ++a) {
            cuttings.push_back({a});
            for (std::size_t b = a + 1; b < n; ++b) {
                cuttings.push_back({a, b});
            }
        }
        std::vector<std::size_t> every;
        for (std::size_t a = 1; a < n; ++a) {
            every.push_back(a);
        }
        cuttings.push_back(every);

        // Infinities count here as well as not-a-number: {1, -inf, inf, nan, 2} gives 3, although
        // the infinities also serve as the ends of the range.
        const auto not_finite = static_cast<std::uint64_t>(std::count_if(
            c.samples.begin(), c.samples.end(), [](double v) { return !std::isfinite(v); }));
        for (const auto& cuts : cuttings) {
            const sample_range blocks = range_of_blocks(c.samples, cuts);
            EXPECT_EQ(blocks.not_finite, not_finite) << c.label << ", " << cuts.size() << " cuts";
            EXPECT_TRUE(same_bits(blocks.largest, c.largest))
                << c.label << ", " << cuts.size() << " cuts, first at "
                << (cuts.empty() ? 0 : cuts[0]);
            EXPECT_TRUE(same_bits(blocks.smallest, c.smallest))
                << c.label << ", " << cuts.size() << " cuts, first at "
                << (cuts.empty() ? 0 : cuts[0]);
        }
    }
}

TEST(SampleRange, ABlockStartsAtItsFirstNumber) {
    const std::vector<double> samples{nan, -0.0, 0.0, nan, 3, -3};
    const block_range range = scan_block(samples);
    EXPECT_TRUE(range.has_number);
    EXPECT_EQ(range.largest, 3);
    EXPECT_EQ(range.smallest, -3);
    // The first three samples are not-a-number, -0 and +0. The block starts at -0 and the equal +0
    // moves neither end, which takes a comparison of bits to see.
    const block_range zeros = scan_block(std::span(samples).first(3));
    EXPECT_TRUE(same_bits(zeros.largest, -0.0));
    EXPECT_TRUE(same_bits(zeros.smallest, -0.0));
    // Without a number in the block its ends mean nothing, so has_number is the one field checked,
    // here and for the empty block.
    EXPECT_FALSE(scan_block(std::span(samples).first(1)).has_number);
    EXPECT_FALSE(scan_block({}).has_number);
}

}  // namespace
}  // namespace lumora
