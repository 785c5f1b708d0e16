#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "presentation/raster_surface.h"

namespace lumora {

// A colour as the scale computes it: each component a whole number from 0 to 255, or not a
// number where the sample's quotient is not one.
struct scale_colour {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
};

// The colour of sample v on the scale from red (largest, positive) through green (0) to blue
// (smallest, negative), in 18 levels of 15 each way. largest and smallest are the range of all
// samples of the map.
scale_colour sample_colour(double v, double largest, double smallest);

// The pixel value of a scale colour: each component truncated toward zero, 0 when not a
// number, and its low 8 bits kept.
rgb32 to_rgb32(const scale_colour& colour);

// to_rgb32(sample_colour(v, largest, smallest)) for one range and many samples, without the
// two divisions per sample: the level of a sample falls as its distance from 0 grows, so each
// side of the scale keeps the smallest distance at which each level ends, found once with the
// scale's own arithmetic, and a sample's level is the number of those it falls short of, found
// from a close estimate by a few comparisons.
// Samples outside the range, and sides whose end is 0, infinite or not a number, take the
// scale's own arithmetic.
class colour_scale {
  public:
    // The levels of a side run from 0 at its end to top_level at 0.
    static constexpr unsigned top_level = 17;

    // Where the levels of one side of the scale end: level_end[j], j = 1 ... 17, is the smallest
    // distance from 0 whose level is below j, so level k holds the distances d with
    // level_end[k + 1] <= d < level_end[k]; level_end[0] is infinity and level_end[18] minus
    // infinity. A level whose two ends are equal holds no distance.
    using level_ends = std::array<double, top_level + 2>;

    colour_scale(double largest, double smallest);

    [[nodiscard]] double largest() const { return largest_; }
    [[nodiscard]] double smallest() const { return smallest_; }

    // The thresholds that colour_of uses for the samples from 0 up to largest (above) or from 0
    // down to smallest (below 0, by their distance -v). None for a side whose end is 0, infinite,
    // not a number or on the other side of 0: its samples take the scale's arithmetic.
    [[nodiscard]] std::optional<level_ends> thresholds(bool above) const {
        return (above ? above_ : below_).thresholds();
    }

    [[nodiscard]] rgb32 colour_of(double v) const {
        if (0 <= v) {
            if (above_.covers(v)) {
                return above_.colour_at_distance(v);
            }
        } else if (below_.covers(-v)) {
            return below_.colour_at_distance(-v);
        }
        return to_rgb32(sample_colour(v, largest_, smallest_));
    }

  private:
    // One side of the scale: the samples from 0 to its end, by their distance from 0.
    class side {
      public:
        // end is the side's end (largest, or smallest); sign is +1 above 0 and -1 below.
        side(double end, double sign);

        // Whether distance d (a number of the sample's side, 0 excluded below) is one the
        // thresholds decide.
        [[nodiscard]] bool covers(double d) const { return d <= reach_; }

        [[nodiscard]] rgb32 colour_at_distance(double d) const {
            // A close estimate of the level, then moved to the one the thresholds give.
            auto k = estimate(d);
            while (d < level_end_[k + 1]) {
                ++k;
            }
            while (d >= level_end_[k]) {
                --k;
            }
            return colours_[k];
        }

        [[nodiscard]] std::optional<level_ends> thresholds() const {
            if (reach_ < 0.0) {
                return std::nullopt;
            }
            return level_end_;
        }

      private:
        [[nodiscard]] unsigned estimate(double d) const {
            const double k = top_level - d * levels_per_unit_;
            if (k > 0.0 && k < top_level) {
                return static_cast<unsigned>(k);
            }
            return k >= top_level ? top_level : 0U;  // 0 also when k is not a number
        }

        double reach_ = -1.0;  // the largest distance covered; -1 covers none
        double levels_per_unit_ = 0.0;
        level_ends level_end_{};
        std::array<rgb32, top_level + 1> colours_{};  // of each level
    };

    double largest_;
    double smallest_;
    side above_;
    side below_;
};

}  // namespace lumora
