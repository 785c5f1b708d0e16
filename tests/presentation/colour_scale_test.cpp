/*
 * Checks that colour_scale, built once for a range, gives the same colour as calling sample_colour
 * with that range for each value. Rounding makes the two most likely to differ at the borders
 * between levels, so probing_samples crowds values around them and adds special and random ones.
 * The ranges include infinite, not-a-number, one-sided and extreme ends.
 */
#include "presentation/colour_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace lumora {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double huge = std::numeric_limits<double>::max();
constexpr double tiniest = std::numeric_limits<double>::denorm_min();

// Samples that probe a range: both ends and the numbers just beyond them, every level's edge on
// both sides of 0 with its neighbours a few steps of precision away, numbers spread over the
// range, and the numbers that are no ordinary sample.
std::vector<double> probing_samples(double largest, double smallest) {
    std::vector<double> samples{0.0,   -0.0,   nan,     inf,     -inf,    huge,
                                -huge, 1e-300, -1e-300, tiniest, -tiniest};
    for (const double end : {largest, smallest}) {
        if (!std::isfinite(end)) {
            // An end that is not finite has no level edges to compute.
            continue;
        }
        samples.push_back(end);
        // Twice the end lies farther from 0 for either sign, so this steps just outside the range.
        // An end of 0 stays 0, and the largest double steps to infinity.
        samples.push_back(std::nextafter(end, 2 * end));
        for (int m = 0; m <= 17; ++m) {
            // Edges are 15 / 255 = 1 / 17 of the end apart. For an end of 8, m = 1 gives about
            // 7.53, and m = 17 gives 0.
            double edge = end * (1.0 - (15.0 * m) / 255.0);
            for (int step = 0; step < 4; ++step) {
                samples.push_back(edge);
                samples.push_back(std::nextafter(edge, 0.0));
                samples.push_back(std::nextafter(edge, end));
                // Moves one double towards 0, since the edge the scale really switches at may be a
                // few roundings away from the computed one.
                edge = std::nextafter(edge, 0.0);
            }
        }
    }
    // A fixed seed keeps the samples the same on every run.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(0.0, 1.0);
    // The width of the range must be finite: for the largest ends it overflows to infinity, and
    // random samples are then left out.
    for (int s = 0; s < 2000 && std::isfinite(largest - smallest); ++s) {
        samples.push_back(smallest + spread(random) * (largest - smallest));
    }
    return samples;
}

TEST(ColourScale, GivesTheScalesOwnColourOfEverySample) {
    const struct {
        const char* label;
        double largest, smallest;
    } ranges[] = {
        {"both signs", 8, -4},
        {"ends of one", 1, -1},
        {"ends that are no round numbers", 0.7310585786300049, -0.1},
        {"a tiny smallest", 0.3, -1e-300},
        {"the tiniest ends", tiniest, -tiniest},
        {"the largest ends", huge, -huge},
        {"infinite ends", inf, -inf},
        {"ends that are not numbers", nan, nan},
        {"nothing above 0", 0, -4},
        {"nothing below 0", 8, 0},
        {"a negative largest", -1, -5},
        {"a positive smallest", 5, 2},
    };
    for (const auto& range : ranges) {
        const colour_scale scale(range.largest, range.smallest);
        for (const double v : probing_samples(range.largest, range.smallest)) {
            ASSERT_EQ(scale.colour_of(v), to_rgb32(sample_colour(v, range.largest, range.smallest)))
                << range.label << ", sample " << v;
        }
    }
}

}  // namespace
}  // namespace lumora
