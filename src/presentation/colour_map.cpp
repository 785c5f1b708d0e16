#include "presentation/colour_map.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <limits>
#include <span>
#include <utility>

#include "presentation/sample_range.h"
#include "support/fresh_buffer.h"
#include "support/parallel_blocks.h"

namespace lumora {
namespace {

// The columns cut into consecutive blocks, several per thread so that a thread slowed by other
// work on the machine leaves its remaining blocks to the others.
struct column_blocks {
    column_blocks(std::size_t column_count, unsigned thread_count)
        : columns(column_count),
          size(std::max<std::size_t>(1,
                                     column_count / (std::size_t{8} * std::max(thread_count, 1U)))),
          count((column_count + size - 1) / size) {}

    [[nodiscard]] std::size_t first(std::size_t block) const { return block * size; }
    [[nodiscard]] std::size_t end(std::size_t block) const {
        return std::min(columns, (block + 1) * size);
    }

    std::size_t columns;
    std::size_t size;
    std::size_t count;
};

}  // namespace

void colour_cache::clear() {
    width_ = 0;
    height_ = 0;
    colours_.reset();
    samples_.reset();
    scale_.reset();
    log_.reset();
    non_finite_ = 0;
}

namespace {

// The pixels of an area, 0 for one without any.
std::size_t area_samples(const plot_area& area) {
    const std::int64_t W = area.width();
    const std::int64_t H = area.height();
    if (W < 1 || H < 1) {
        return 0;
    }
    return static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
}

}  // namespace

unsigned map_thread_count(std::size_t samples) {
    const std::size_t wanted = (samples + samples_per_map_thread - 1) / samples_per_map_thread;
    return static_cast<unsigned>(std::clamp<std::size_t>(wanted, 1, hardware_thread_count()));
}

unsigned map_thread_count(const plot_area& area) {
    return map_thread_count(area_samples(area));
}

void colour_cache::fill(const plot_area& area, const optimization_problem& problem) {
    fill(area, problem, map_thread_count(area));
}

void colour_cache::fill(const plot_area& area, const optimization_problem& problem,
                        unsigned thread_count) {
    fill(area, *problem.objective, problem.rectangle, thread_count);
}

void colour_cache::fill(const plot_area& area, const function& objective,
                        const std::array<RealVector, 2>& rectangle, unsigned thread_count) {
    fill(area, objective, rectangle, thread_count, colour_scaling::linear);
}

void colour_cache::fill(const plot_area& area, const function& objective,
                        const std::array<RealVector, 2>& rectangle, unsigned thread_count,
                        colour_scaling scaling) {
    clear();
    const std::int64_t W = area.width();
    const std::int64_t H = area.height();
    if (W < 1 || H < 1 || W > std::numeric_limits<std::int32_t>::max() ||
        H > std::numeric_limits<std::int32_t>::max()) {
        return;
    }
    if (!objective.allows_concurrent_evaluation()) {
        thread_count = 1;  // sampled in order, on this thread
    }
    const auto columns = static_cast<std::size_t>(W);
    const auto rows = static_cast<std::size_t>(H);
    const column_blocks blocks(columns, thread_count);

    // The x of a pixel's point depends on its column alone and the y on its row alone, so each
    // is mapped once, by pixel_to_point itself.
    std::vector<double> column_x(columns);
    std::vector<double> row_y(rows);
    std::array<double, 2> point{};
    for (std::size_t i = 0; i < columns; ++i) {
        pixel_to_point(area, static_cast<std::int64_t>(i), H, rectangle, point);
        column_x[i] = point[0];
    }
    for (std::size_t r = 0; r < rows; ++r) {
        pixel_to_point(area, 0, H - static_cast<std::int64_t>(r), rectangle, point);
        row_y[r] = point[1];
    }

    // Sampling, column by column from the top, each block of columns on whichever thread is
    // free; each block also finds its share of the range. A column is evaluated in one call,
    // from its x and the rows' ys. Every sample is written before it is read, so the buffer is
    // not cleared first; nor is the colours' buffer below.
    fresh_buffer<double> samples(columns * rows);
    std::vector<block_range> block_ranges(blocks.count);
    for_each_block(blocks.count, thread_count, [&](std::size_t b) {
        block_range& block = block_ranges[b];
        for (std::size_t i = blocks.first(b); i < blocks.end(b); ++i) {
            const auto column_samples = samples.values().subspan(i * rows, rows);
            objective.column_values(column_x[i], row_y, column_samples);
            include_samples(block, column_samples);
        }
    });
    const sample_range range = combine_blocks(samples[0], block_ranges);

    // Stored row by row, the image's own order, so painting writes memory in sequence; a block
    // is coloured row by row too, which keeps its samples and colours in the cache.
    const std::optional<log_colour_shift> shift =
        scaling == colour_scaling::logarithmic
            ? log_colour_shift::for_range(range.smallest, range.largest)
            : std::nullopt;
    const colour_scale scale = shift ? colour_scale(shift->to_scale(range.largest), 0.0)
                                     : colour_scale(range.largest, range.smallest);
    fresh_buffer<rgb32> colours(columns * rows);
    const std::span<const double> all_samples = samples.values();
    const std::span<rgb32> all_colours = colours.values();
    for_each_block(blocks.count, thread_count, [&](std::size_t b) {
        const std::size_t first = blocks.first(b);
        const std::size_t end = blocks.end(b);
        // Held here rather than read through the captures at every sample: the compiler cannot
        // tell that the colours written do not change what a capture refers to.
        const colour_scale& block_scale = scale;
        const std::span<const double> block_samples = all_samples;
        if (shift) {
            const log_colour_shift block_shift = *shift;
            for (std::size_t r = 0; r < rows; ++r) {
                const std::span<rgb32> row = all_colours.subspan(r * columns, columns);
                for (std::size_t i = first; i < end; ++i) {
                    row[i] =
                        block_scale.colour_of(block_shift.to_scale(block_samples[i * rows + r]));
                }
            }
            return;
        }
        for (std::size_t r = 0; r < rows; ++r) {
            const std::span<rgb32> row = all_colours.subspan(r * columns, columns);
            for (std::size_t i = first; i < end; ++i) {
                row[i] = block_scale.colour_of(block_samples[i * rows + r]);
            }
        }
    });
    colours_ = std::move(colours);
    samples_ = std::move(samples);
    scale_ = scale;
    log_ = shift;
    non_finite_ = range.not_finite;  // for the legend's note on black
    width_ = static_cast<std::int32_t>(W);
    height_ = static_cast<std::int32_t>(H);
}

rgb32 colour_cache::colour_at(std::int32_t i, std::int32_t r) const {
    assert(0 <= i && i < width_ && 0 <= r && r < height_);
    return (*colours_)[static_cast<std::size_t>(r) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(i)];
}

double colour_cache::sample_at(std::int32_t i, std::int32_t r) const {
    assert(0 <= i && i < width_ && 0 <= r && r < height_);
    return (*samples_)[static_cast<std::size_t>(i) * static_cast<std::size_t>(height_) +
                       static_cast<std::size_t>(r)];
}

// Every pixel gets its stored colour.
void colour_cache::paint(raster_surface& surface) const {
    if (colours_) {
        surface.set_pixels(width_, height_, colours_->values());
    }
}

void paint_colour_map(raster_surface& surface, colour_cache& cache, const plot_area& area,
                      const optimization_problem& problem) {
    if (cache.empty()) {
        cache.fill(area, problem);
    }
    cache.paint(surface);
}

void paint_colour_map(raster_surface& surface, colour_cache& cache, const plot_area& area,
                      const function& objective, const std::array<RealVector, 2>& rectangle) {
    if (cache.empty()) {
        cache.fill(area, objective, rectangle, map_thread_count(area));
    }
    cache.paint(surface);
}

}  // namespace lumora
