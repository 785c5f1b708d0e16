// Drawing the contour lines: the pixels of contour_segments' ends, found edge by edge.
//
// Every end of a segment lies on an edge between two neighbouring pixels, and rounds to one of
// them; so the picture is a set of pixels marked at the ends of edges. An edge whose two pixels
// lie in one band (between the same two levels) is crossed by no level and marks nothing, which
// for most maps is nearly every edge. A crossed edge is met by the two cells that share it, each
// computing the crossing from its own corner: the two quotients differ in their last bits only,
// so they round to the same pixel unless the crossing lies within a hair of the edge's middle,
// where each cell's own arithmetic is done as marching squares does it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "presentation/contour_lines.h"
#include "support/checked_conversion.h"
#include "support/parallel_blocks.h"

namespace lumora {
namespace {

// A value's band: the number of levels at or below it, or -1 for a value not finite. A legend
// has at most 36 levels.
using band = std::int8_t;

// The bands of n values, each found from the one before: neighbouring values mostly share a
// band, whose two borders one test of the value confirms.
void find_bands(const double* values, std::size_t n, std::span<const double> levels, band* out) {
    const std::size_t count = levels.size();
    std::size_t b = 0;
    // The band b holds low <= v < high; an infinite value fails both tests, as do values that
    // are not numbers.
    double low = std::numeric_limits<double>::lowest();
    double high = levels[0];
    for (std::size_t k = 0; k < n; ++k) {
        const double v = values[k];
        if (low <= v && v < high) {
            out[k] = static_cast<band>(b);
            continue;
        }
        if (!std::isfinite(v)) {
            out[k] = -1;
            continue;
        }
        while (b < count && levels[b] <= v) {
            ++b;
        }
        while (b > 0 && levels[b - 1] > v) {
            --b;
        }
        low = b > 0 ? levels[b - 1] : std::numeric_limits<double>::lowest();
        high = b < count ? levels[b] : std::numeric_limits<double>::infinity();
        out[k] = static_cast<band>(b);
    }
}

// Calls f(k) for every k below n where a[k] and b[k] differ; eight at a time compared as one
// word, since nearly all of them agree.
template <typename F>
void for_each_difference(const band* a, const band* b, std::size_t n, F&& f) {
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t wa = 0;
        std::uint64_t wb = 0;
        std::memcpy(&wa, a + k, 8);
        std::memcpy(&wb, b + k, 8);
        if (wa == wb) {
            continue;
        }
        for (std::size_t m = k; m < k + 8; ++m) {
            if (a[m] != b[m]) {
                f(m);
            }
        }
    }
    for (; k < n; ++k) {
        if (a[k] != b[k]) {
            f(k);
        }
    }
}

std::int32_t nearest_pixel(double v) {
    return truncate_to_int32(std::floor(v + 0.5));
}

// What the crossings of one edge mark: its first pixel (left or top), its second, and the map's
// top-left pixel, where a crossing that is not a number rounds to.
constexpr unsigned first_end = 1;
constexpr unsigned second_end = 2;
constexpr unsigned top_left = 4;

// Within this of the edge's middle, the two cells' crossings may round apart. Their quotients
// differ from the exact one by a few units of the last place, and a crossing further from the
// middle than 2^-20 rounds the same from either end for every pixel coordinate below 2^31.
constexpr double middle_margin = 0x1p-16;

// The pixel that the crossing of level from the first end (coordinate k, value a) toward the
// second (value b) rounds to, as marching squares finds it.
unsigned forward_mark(double k, double a, double b, double level) {
    const double s = std::clamp((level - a) / (b - a), 0.0, 1.0);
    if (std::isnan(s)) {
        return top_left;
    }
    return nearest_pixel(k + s) == nearest_pixel(k) ? first_end : second_end;
}

// The same for the cell that takes the edge from its second end, at coordinate k + 1.
unsigned backward_mark(double k, double a, double b, double level) {
    const double s = std::clamp((level - b) / (a - b), 0.0, 1.0);
    if (std::isnan(s)) {
        return top_left;
    }
    return nearest_pixel((k + 1.0) - s) == nearest_pixel(k + 1.0) ? second_end : first_end;
}

// The marks of one level crossing the edge from a to b, whose first end is at coordinate k
// along it. forward counts the cell that takes the edge from a to b (the cell below a
// horizontal edge, left of a vertical one), backward the other.
unsigned level_marks(double a, double b, double level, double k, bool forward, bool backward) {
    // The crossing's fraction of the edge, (level - a) / (b - a), lies between 0 and 1; where it
    // is clearly beyond 1/2 + middle_margin or short of 1/2 - middle_margin, a comparison tells
    // so without the division: twice the margin covers the rounding of the quotient and of the
    // products (below the normal numbers, where a product rounds to a whole multiple of the
    // smallest number, so does the difference it is compared with). The signs are turned so
    // that the width is positive.
    const double w = b - a;
    const double sign = w > 0 ? 1.0 : -1.0;
    const double width = sign * w;
    const double d = sign * (level - a);
    if (d > (0.5 + 2 * middle_margin) * width) {
        return second_end;
    }
    if (d < (0.5 - 2 * middle_margin) * width) {
        return first_end;
    }
    return (forward ? forward_mark(k, a, b, level) : 0U) |
           (backward ? backward_mark(k, a, b, level) : 0U);
}

// The marks of the levels crossing the edge from a (band ba) to b (band bb), as level_marks.
unsigned edge_marks(double a, double b, band ba, band bb, double k, bool forward, bool backward,
                    std::span<const double> levels) {
    const auto level = [&](int j) { return levels[static_cast<std::size_t>(j)]; };
    if (!std::isfinite(b - a)) {
        // A width that overflows can make a quotient not a number, which rounds to the
        // top-left pixel: every level is taken.
        unsigned marks = 0;
        for (int j = std::min(ba, bb); j < std::max(ba, bb); ++j) {
            marks |= (forward ? forward_mark(k, a, b, level(j)) : 0U) |
                     (backward ? backward_mark(k, a, b, level(j)) : 0U);
        }
        return marks;
    }
    // The pixel a crossing rounds to moves from a toward b as the level does (every step of
    // its arithmetic keeps order), so the levels nearest to a and to b mark all that the levels
    // between them would.
    const int nearest_a = ba < bb ? ba : ba - 1;
    const int nearest_b = ba < bb ? bb - 1 : bb;
    unsigned marks = level_marks(a, b, level(nearest_a), k, forward, backward);
    if (nearest_b != nearest_a) {
        marks |= level_marks(a, b, level(nearest_b), k, forward, backward);
    }
    return marks;
}

// The rows first ... end - 1 of the map: their pixels are drawn by one block, which reads the
// bands and values of one row more on either side.
struct row_block {
    std::int32_t first = 0;
    std::int32_t end = 0;
};

class block_drawing {
  public:
    block_drawing(raster_surface& surface, const value_grid& grid, std::span<const double> levels,
                  row_block rows)
        : surface_(surface),
          grid_(grid),
          levels_(levels),
          owned_(rows),
          read_first_(std::max(rows.first - 1, 0)),
          read_end_(std::min(rows.end + 1, grid.height)),
          column_rows_(static_cast<std::size_t>(read_end_ - read_first_)) {}

    // Draws the block's pixels; true when a crossing marked the map's top-left pixel, which
    // this block may not own.
    bool draw() {
        read_values();
        read_bands();
        for (std::int32_t i = 0; i < grid_.width; ++i) {
            draw_column(i);
        }
        return marks_top_left_;
    }

  private:
    [[nodiscard]] std::size_t index(std::int32_t i, std::int32_t r) const {
        return static_cast<std::size_t>(i) * column_rows_ + static_cast<std::size_t>(r - read_first_);
    }
    [[nodiscard]] double value(std::int32_t i, std::int32_t r) const {
        return values_[static_cast<std::size_t>(i) * value_stride_ +
                       static_cast<std::size_t>(r - read_first_)];
    }
    [[nodiscard]] band band_at(std::int32_t i, std::int32_t r) const { return bands_[index(i, r)]; }

    // The values the bands and crossings are taken from: the samples themselves, or their
    // shifted logarithms, each taken once.
    void read_values() {
        const auto height = static_cast<std::size_t>(grid_.height);
        const std::size_t offset = static_cast<std::size_t>(read_first_);
        if (grid_.shift == nullptr) {
            values_ = grid_.samples.data() + offset;
            value_stride_ = height;
            return;
        }
        scaled_.resize(static_cast<std::size_t>(grid_.width) * column_rows_);
        for (std::size_t i = 0; i < static_cast<std::size_t>(grid_.width); ++i) {
            for (std::size_t r = 0; r < column_rows_; ++r) {
                scaled_[i * column_rows_ + r] = grid_.shift->to_scale(grid_.samples[i * height + offset + r]);
            }
        }
        values_ = scaled_.data();
        value_stride_ = column_rows_;
    }

    void read_bands() {
        bands_.resize(static_cast<std::size_t>(grid_.width) * column_rows_);
        for (std::size_t i = 0; i < static_cast<std::size_t>(grid_.width); ++i) {
            find_bands(values_ + i * value_stride_, column_rows_, levels_, &bands_[i * column_rows_]);
        }
        all_finite_ = std::find(bands_.begin(), bands_.end(), band{-1}) == bands_.end();
        marked_.assign(bands_.size(), 0);
    }

    // A cell counts when its four values are finite; (i, r) is its top-left corner.
    [[nodiscard]] bool cell_counts(std::int32_t i, std::int32_t r) const {
        if (i < 0 || r < 0 || i + 1 >= grid_.width || r + 1 >= grid_.height) {
            return false;
        }
        return all_finite_ || (band_at(i, r) >= 0 && band_at(i + 1, r) >= 0 &&
                               band_at(i, r + 1) >= 0 && band_at(i + 1, r + 1) >= 0);
    }

    [[nodiscard]] bool owns_row(std::int32_t r) const { return owned_.first <= r && r < owned_.end; }

    void put(std::int32_t i, std::int32_t r) {
        marked_[index(i, r)] = 1;
        if (owns_row(r)) {
            surface_.set_pixel(i, r, contour_rgb32);
        }
    }

    // Whether the edge between the pixels at index ka and kb, of values a and b, can add
    // nothing: both are drawn already, and their difference does not overflow (which could
    // mark the top-left pixel).
    [[nodiscard]] bool adds_nothing(std::size_t ka, std::size_t kb, double a, double b) const {
        return (marked_[ka] & marked_[kb]) != 0 && std::isfinite(b - a);
    }

    // The edges from the pixels of column i: to the right in the block's rows, and down from
    // the row above the block to its last row.
    void draw_column(std::int32_t i) {
        const std::int32_t vertical_end = std::min(owned_.end, grid_.height - 1);
        const band* column = &bands_[index(i, read_first_)];
        for_each_difference(column, column + 1, static_cast<std::size_t>(vertical_end - read_first_),
                            [&](std::size_t k) {
                                const auto r = read_first_ + static_cast<std::int32_t>(k);
                                if (column[k] >= 0 && column[k + 1] >= 0) {
                                    draw_vertical(i, r, column[k], column[k + 1]);
                                }
                            });
        if (i + 1 >= grid_.width) {
            return;
        }
        const band* own = &bands_[index(i, owned_.first)];
        const band* next = &bands_[index(i + 1, owned_.first)];
        for_each_difference(own, next, static_cast<std::size_t>(owned_.end - owned_.first),
                            [&](std::size_t k) {
                                const auto r = owned_.first + static_cast<std::int32_t>(k);
                                if (own[k] >= 0 && next[k] >= 0) {
                                    draw_horizontal(i, r, own[k], next[k]);
                                }
                            });
    }

    // The edge from (i, r) down to (i, r + 1): the right edge of the cell on its left, the left
    // edge of the cell on its right.
    void draw_vertical(std::int32_t i, std::int32_t r, band ba, band bb) {
        const bool forward = cell_counts(i - 1, r);
        const bool backward = cell_counts(i, r);
        if (!forward && !backward) {
            return;
        }
        const double a = value(i, r);
        const double b = value(i, r + 1);
        if (adds_nothing(index(i, r), index(i, r + 1), a, b)) {
            return;
        }
        const unsigned marks = edge_marks(a, b, ba, bb, r, forward, backward, levels_);
        if ((marks & first_end) != 0) {
            put(i, r);
        }
        if ((marks & second_end) != 0) {
            put(i, r + 1);
        }
        marks_top_left_ = marks_top_left_ || (marks & top_left) != 0;
    }

    // The edge from (i, r) right to (i + 1, r): the top edge of the cell below it, the bottom
    // edge of the cell above.
    void draw_horizontal(std::int32_t i, std::int32_t r, band ba, band bb) {
        const bool forward = cell_counts(i, r);
        const bool backward = cell_counts(i, r - 1);
        if (!forward && !backward) {
            return;
        }
        const double a = value(i, r);
        const double b = value(i + 1, r);
        if (adds_nothing(index(i, r), index(i + 1, r), a, b)) {
            return;
        }
        const unsigned marks = edge_marks(a, b, ba, bb, i, forward, backward, levels_);
        if ((marks & first_end) != 0) {
            put(i, r);
        }
        if ((marks & second_end) != 0) {
            put(i + 1, r);
        }
        marks_top_left_ = marks_top_left_ || (marks & top_left) != 0;
    }

    raster_surface& surface_;
    const value_grid& grid_;
    std::span<const double> levels_;
    row_block owned_;
    std::int32_t read_first_;
    std::int32_t read_end_;
    std::size_t column_rows_;  // the rows read, read_first_ ... read_end_ - 1
    const double* values_ = nullptr;
    std::size_t value_stride_ = 0;  // from one column's values to the next one's
    std::vector<double> scaled_;
    std::vector<band> bands_;  // column by column, the rows read
    std::vector<std::uint8_t> marked_;  // the pixels drawn, laid out as bands_
    bool all_finite_ = true;
    bool marks_top_left_ = false;
};

}  // namespace

void draw_contour_lines(raster_surface& surface, const value_grid& grid,
                        std::span<const double> levels, unsigned threads) {
    if (grid.width < 2 || grid.height < 2 || levels.empty()) {
        return;
    }
    threads = std::max(threads, 1U);
    // The rows in blocks, each drawing its own rows' pixels: the threads write apart in memory.
    const std::int32_t block_rows = std::max<std::int32_t>(
        1, grid.height / static_cast<std::int32_t>(std::min(2 * threads, 1024U)));
    const std::int32_t blocks = (grid.height + block_rows - 1) / block_rows;
    std::vector<char> marked_top_left(static_cast<std::size_t>(blocks), 0);
    for_each_block(static_cast<std::size_t>(blocks), threads, [&](std::size_t k) {
        const std::int32_t first = static_cast<std::int32_t>(k) * block_rows;
        const row_block rows{first, std::min(grid.height, first + block_rows)};
        block_drawing drawing(surface, grid, levels, rows);
        marked_top_left[k] = drawing.draw() ? 1 : 0;
    });
    if (std::find(marked_top_left.begin(), marked_top_left.end(), 1) != marked_top_left.end()) {
        surface.set_pixel(0, 0, contour_rgb32);
    }
}

void draw_contour_lines(raster_surface& surface, const colour_cache& cache) {
    const contour_field field = contour_field_of(cache);
    draw_contour_lines(surface, field.grid, field.levels, hardware_thread_count());
}

}  // namespace lumora
