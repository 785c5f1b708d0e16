#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "optimization/optimization_run.h"
#include "presentation/colour_scale.h"
#include "presentation/log_colours.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"
#include "support/fresh_buffer.h"

namespace lumora {

// How many samples a thread of a map's fill should have at least: below this, waking one more
// thread costs more than it saves.
inline constexpr std::size_t samples_per_map_thread = 62500;

// The threads a fill of this many samples uses: one per samples_per_map_thread, at least one and
// at most the hardware's.
unsigned map_thread_count(std::size_t samples);
// The same for a fill of every pixel of area.
unsigned map_thread_count(const plot_area& area);

// The colour map's stored colours: empty, or the colours of every pixel of one plot area for
// one rectangle and objective, with the sampled value each colour was taken from. Filling
// evaluates the objective once per pixel; painting only replays the stored colours, and what
// else reads the field (contour lines) reads the stored values.
class colour_cache {
  public:
    [[nodiscard]] bool empty() const { return !colours_; }
    void clear();

    // Samples the problem's objective at pixel_to_point(area, i, H - r, rectangle) for every
    // column i and row r (from the top) of the area, takes the range of the samples and stores
    // the colour of each. An area without pixels leaves the cache empty. The columns are shared
    // among map_thread_count threads when the objective allows concurrent evaluation; the
    // colours are the same as from one thread sampling in order.
    void fill(const plot_area& area, const optimization_problem& problem);

    // The same on at most thread_count threads (0 counts as 1).
    void fill(const plot_area& area, const optimization_problem& problem, unsigned thread_count);

    // The same for any objective of two variables over rectangle (of which coordinates 0 and 1
    // are read), such as a slice through a point of more variables.
    void fill(const plot_area& area, const function& objective,
              const std::array<RealVector, 2>& rectangle, unsigned thread_count);

    // The same with the levels spread as scaling says: logarithmic colours take the scale of
    // log_colour_shift over the range of the samples (the linear one where it has none).
    void fill(const plot_area& area, const function& objective,
              const std::array<RealVector, 2>& rectangle, unsigned thread_count,
              colour_scaling scaling);

    // Sets every stored pixel (column i, row r) of surface to its colour.
    void paint(raster_surface& surface) const;

    // The stored colour of column i, row r; the cache must be filled.
    [[nodiscard]] rgb32 colour_at(std::int32_t i, std::int32_t r) const;

    // The sampled value of column i, row r (from the top), which colour_at's colour shows; the
    // cache must be filled.
    [[nodiscard]] double sample_at(std::int32_t i, std::int32_t r) const;

    // The sampled values, column by column from the left, rows from the top; none while empty.
    [[nodiscard]] std::span<const double> samples() const {
        return samples_ ? std::span<const double>(samples_->values()) : std::span<const double>();
    }

    // The size of the stored field; 0 x 0 while empty.
    [[nodiscard]] std::int32_t width() const { return width_; }
    [[nodiscard]] std::int32_t height() const { return height_; }

    // The scale that coloured the stored samples (the range of the samples with its
    // thresholds), and how many of the samples were not finite; none while empty.
    [[nodiscard]] const colour_scale* scale() const { return scale_ ? &*scale_ : nullptr; }
    [[nodiscard]] std::uint64_t non_finite_samples() const { return non_finite_; }

    // The shift of logarithmic colours: the scale above colours shift->to_scale(f) of each
    // sample f. None for linear colours and while empty.
    [[nodiscard]] const log_colour_shift* log_shift() const { return log_ ? &*log_ : nullptr; }

    // The value the scale coloured at column i, row r: the sample, or its shifted logarithm.
    [[nodiscard]] double scale_value_at(std::int32_t i, std::int32_t r) const {
        const double f = sample_at(i, r);
        return log_ ? log_->to_scale(f) : f;
    }

  private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    // Row by row from the top, columns from the left; none while empty.
    std::optional<fresh_buffer<rgb32>> colours_;
    // Column by column from the left, rows from the top: the order they were sampled in.
    std::optional<fresh_buffer<double>> samples_;
    std::optional<colour_scale> scale_;
    std::optional<log_colour_shift> log_;
    std::uint64_t non_finite_ = 0;
};

// Paints the colour map of problem into surface (whose origin is the area's top-left
// corner), filling the cache first when it is empty.
void paint_colour_map(raster_surface& surface, colour_cache& cache, const plot_area& area,
                      const optimization_problem& problem);

// The same for any objective of two variables over rectangle.
void paint_colour_map(raster_surface& surface, colour_cache& cache, const plot_area& area,
                      const function& objective, const std::array<RealVector, 2>& rectangle);

}  // namespace lumora
