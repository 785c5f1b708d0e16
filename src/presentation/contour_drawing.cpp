// Drawing the contour lines: the pixels at the ends of marching squares' segments, found edge by
// edge.
//
// Every end of a segment lies on an edge between two neighbouring pixels, and rounds to one of
// them; so the picture is a set of pixels marked at the ends of edges. An edge whose two pixels
// lie in one band (between the same two levels) is crossed by no level and marks nothing, which
// for most maps is nearly every edge. A crossed edge is met by the two cells that share it, each
// computing the crossing from its own corner: the two quotients differ in their last bits only,
// so they round to the same pixel unless the crossing lies within a hair of the edge's middle,
// where each cell's own arithmetic is done as marching squares does it.
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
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

// Whether low <= v < high for each of the eight values from v: compared two at a time, as
// processors compare pairs of doubles in one instruction (the compiler does not pair these
// comparisons of its own accord). Not a number is within no range.
bool all_within(const double* v, double low, double high) {
    using pair = double __attribute__((vector_size(16)));
    using pair_mask = std::int64_t __attribute__((vector_size(16)));
    pair_mask inside = {-1, -1};
    for (std::size_t m = 0; m < 8; m += 2) {
        pair x;
        std::memcpy(&x, v + m, sizeof x);
        inside &= (x >= low) & (x < high);
    }
    return (inside[0] & inside[1]) == -1;
}

// The borders of the bands for a search without branches: borders[b] <= v < borders[b + 1] for
// a finite value v of band b, the lowest number below the first level and infinities above the
// last, up to 64 entries (so at most max_contour_levels levels).
using band_borders = std::array<double, 64>;

band_borders borders_of(std::span<const double> levels) {
    band_borders borders;
    borders.fill(std::numeric_limits<double>::infinity());
    borders[0] = std::numeric_limits<double>::lowest();
    static_assert(max_contour_levels + 2 <= std::tuple_size_v<band_borders>);
    std::copy_n(levels.begin(), levels.size(), borders.begin() + 1);
    return borders;
}

// The bands of values[0] ... values[n - 1]. Neighbouring values mostly share a band, whose two
// borders one test confirms for eight values at a time; in other runs of eight, each value's
// band is found from the one before by a step of one band up or down, and where that is not
// enough (within a few pixels of dense lines) by halving, in steps whose outcome needs no
// branch. Returns whether every value is finite.
bool find_bands(const double* values, std::size_t n, const band_borders& borders, band* out) {
    bool all_finite = true;
    std::size_t b = 0;  // the band of the last finite value
    const auto band_of = [&](double v) {
        if (!std::isfinite(v)) {
            all_finite = false;
            return band{-1};
        }
        // A finite value is at least borders[0], so b does not step below 0.
        b = b + static_cast<std::size_t>(v >= borders[b + 1]) -
            static_cast<std::size_t>(v < borders[b]);
        if (borders[b] <= v && v < borders[b + 1]) {
            return static_cast<band>(b);
        }
        b = 0;
        for (std::size_t step = 32; step > 0; step /= 2) {
            b += step * static_cast<std::size_t>(borders[b + step] <= v);
        }
        return static_cast<band>(b);
    };
    for (std::size_t k = 0; k < n; k += 8) {
        const std::size_t chunk = std::min<std::size_t>(8, n - k);
        if (chunk == 8 && all_within(values + k, borders[b], borders[b + 1])) {
            std::fill_n(out + k, 8, static_cast<band>(b));
            continue;
        }
        for (std::size_t m = k; m < k + chunk; ++m) {
            out[m] = band_of(values[m]);
        }
    }
    return all_finite;
}

// Where in memory the byte holding bit `bit` of a word read from eight bytes lies.
constexpr std::size_t byte_of_bit(int bit) {
    const auto byte = static_cast<std::size_t>(bit) / 8;
    return std::endian::native == std::endian::little ? byte : 7 - byte;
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
        // Each byte that differs, lowest bits first.
        for (std::uint64_t differing = wa ^ wb; differing != 0;) {
            const int bit = std::countr_zero(differing);
            f(k + byte_of_bit(bit));
            differing &= ~(std::uint64_t{0xFF} << (bit / 8 * 8));
        }
    }
    for (; k < n; ++k) {
        if (a[k] != b[k]) {
            f(k);
        }
    }
}

// Calls f(k) for every k below n where marks[k], 0 or 1, is 1; eight at a time as one word.
template <typename F>
void for_each_set(const std::uint8_t* marks, std::size_t n, F&& f) {
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, marks + k, 8);
        for (; word != 0; word &= word - 1) {
            f(k + byte_of_bit(std::countr_zero(word)));
        }
    }
    for (; k < n; ++k) {
        if (marks[k] != 0) {
            f(k);
        }
    }
}

std::int32_t nearest_pixel(double v) {
    return truncate_to_int32(std::floor(v + 0.5));
}

// What the crossings of one edge mark: its first pixel (left or top) and its second. A crossing
// that is not a number (from a difference of values that overflows) lies nowhere and marks
// neither.
constexpr unsigned first_end = 1;
constexpr unsigned second_end = 2;

// Within this of the edge's middle, the two cells' crossings may round apart. Their quotients
// differ from the exact one by a few units of the last place, and a crossing further from the
// middle than 2^-20 rounds the same from either end for every pixel coordinate below 2^31.
constexpr double middle_margin = 0x1p-16;

// The pixel that the crossing of level from the first end (coordinate k, value a) toward the
// second (value b) rounds to, as marching squares finds it.
unsigned forward_mark(double k, double a, double b, double level) {
    const double s = std::clamp((level - a) / (b - a), 0.0, 1.0);
    if (std::isnan(s)) {
        return 0;
    }
    return nearest_pixel(k + s) == nearest_pixel(k) ? first_end : second_end;
}

// The same for the cell that takes the edge from its second end, at coordinate k + 1.
unsigned backward_mark(double k, double a, double b, double level) {
    const double s = std::clamp((level - b) / (a - b), 0.0, 1.0);
    if (std::isnan(s)) {
        return 0;
    }
    return nearest_pixel((k + 1.0) - s) == nearest_pixel(k + 1.0) ? second_end : first_end;
}

// Which of the two cells beside an edge count (a cell counts when it lies in the map and its
// four values are finite): forward the cell that takes the edge from its first end to its
// second (the cell below a horizontal edge, left of a vertical one), backward the other.
struct edge_cells {
    bool forward = false;
    bool backward = false;
};

// The marks of the levels crossing the edge from a (band ba) to b (band bb), whose first end is
// at coordinate k along it.
unsigned edge_marks(double a, double b, band ba, band bb, double k, edge_cells cells,
                    std::span<const double> levels) {
    const auto level = [&](int j) { return levels[static_cast<std::size_t>(j)]; };
    const auto as_marching_squares = [&](double at) {
        return (cells.forward ? forward_mark(k, a, b, at) : 0U) |
               (cells.backward ? backward_mark(k, a, b, at) : 0U);
    };
    const double w = b - a;
    if (!std::isfinite(w)) {
        // A width that overflows can make a quotient not a number, which marks nothing, so
        // the comparisons below cannot stand in for the divisions: every level is taken.
        unsigned marks = 0;
        for (band j = std::min(ba, bb); j < std::max(ba, bb); ++j) {
            marks |= as_marching_squares(levels[static_cast<std::size_t>(j)]);
        }
        return marks;
    }
    // The crossing's fraction of the edge, (level - a) / w, lies between 0 and 1; where it is
    // clearly beyond 1/2 + middle_margin or short of 1/2 - middle_margin, a comparison tells
    // so without the division: twice the margin covers the rounding of the quotient, of the
    // products and of the difference from the middle. The signs are turned so that the width is
    // positive; a width below the normal numbers rounds too coarsely for the comparisons.
    const double width = std::abs(w);
    const double sign = std::copysign(1.0, w);
    const double middle = 0.5 * width;
    const double margin = 2 * middle_margin * width;
    const bool comparable = width >= 0x1p-1000;
    const auto level_marks = [&](double at) {
        const double from_middle = sign * (at - a) - middle;
        if (comparable && std::abs(from_middle) > margin) {
            return from_middle > 0 ? second_end : first_end;
        }
        return as_marching_squares(at);
    };
    // The pixel a crossing rounds to moves from a toward b as the level does (every step of
    // its arithmetic keeps order), so the levels nearest to a and to b mark all that the levels
    // between them would. Both are taken even when they are one: which edges several levels
    // cross is as good as random.
    const int rising = ba < bb ? 1 : 0;
    return level_marks(level(ba - 1 + rising)) | level_marks(level(bb - rising));
}

// The rows first ... end - 1 of the map: their pixels are drawn by one block, which reads the
// bands and values of one row more on either side.
struct row_block {
    std::int32_t first = 0;
    std::int32_t end = 0;
};

// One block's drawing: the bands of the rows it reads, then the marks of every edge that ends
// in one of its rows, then those marks set in the picture.
class block_drawing {
  public:
    block_drawing(const value_grid& grid, std::span<const double> levels, row_block rows)
        : grid_(grid),
          levels_(levels),
          borders_(borders_of(levels)),
          owned_(rows),
          read_first_(std::max(rows.first - 1, 0)),
          read_end_(std::min(rows.end + 1, grid.height)),
          column_rows_(static_cast<std::size_t>(read_end_ - read_first_)) {}

    // Draws the block's pixels.
    void draw(raster_surface& surface) {
        read_values();
        read_bands();
        for (std::int32_t i = 0; i < grid_.width; ++i) {
            mark_column(i);
        }
        put_marks(surface);
    }

  private:
    // Where column i's row r is kept among the block's bands and marks.
    [[nodiscard]] std::size_t index(std::int32_t i, std::int32_t r) const {
        return static_cast<std::size_t>(i) * column_rows_ +
               static_cast<std::size_t>(r - read_first_);
    }
    [[nodiscard]] const double* value_column(std::int32_t i) const {
        return values_ + static_cast<std::size_t>(i) * value_stride_;
    }

    // The values the bands and crossings are taken from: the samples themselves, or their
    // shifted logarithms, each taken once.
    void read_values() {
        const auto height = static_cast<std::size_t>(grid_.height);
        const auto offset = static_cast<std::size_t>(read_first_);
        if (grid_.shift == nullptr) {
            values_ = grid_.samples.data() + offset;
            value_stride_ = height;
            return;
        }
        scaled_.resize(static_cast<std::size_t>(grid_.width) * column_rows_);
        for (std::size_t i = 0; i < static_cast<std::size_t>(grid_.width); ++i) {
            for (std::size_t r = 0; r < column_rows_; ++r) {
                scaled_[i * column_rows_ + r] =
                    grid_.shift->to_scale(grid_.samples[i * height + offset + r]);
            }
        }
        values_ = scaled_.data();
        value_stride_ = column_rows_;
    }

    void read_bands() {
        bands_.resize(static_cast<std::size_t>(grid_.width) * column_rows_);
        for (std::int32_t i = 0; i < grid_.width; ++i) {
            all_finite_ &=
                find_bands(value_column(i), column_rows_, borders_, &bands_[index(i, read_first_)]);
        }
        marked_.assign(bands_.size(), 0);
    }

    // Whether the four values of the cell with top-left corner (i, r), which lies in the map,
    // are finite.
    [[nodiscard]] bool cell_finite(std::int32_t i, std::int32_t r) const {
        const std::size_t k = index(i, r);
        return (bands_[k] | bands_[k + 1] | bands_[k + column_rows_] |
                bands_[k + column_rows_ + 1]) >= 0;
    }

    // The edges from the pixels of column i: down from the row above the block to its last
    // row, and to the right in the block's rows. Each marks its ends in marked_, unless they
    // are marked already: then it adds nothing. What the loops read is held in
    // locals, since the marks written could alias members.
    void mark_column(std::int32_t i) {
        const std::size_t here = index(i, read_first_);
        const band* column = &bands_[here];
        const double* values = value_column(i);
        std::uint8_t* marked = marked_.data();
        const std::span<const double> levels = levels_;
        const bool all_finite = all_finite_;
        const std::int32_t first_read = read_first_;
        const std::int32_t vertical_end = std::min(owned_.end, grid_.height - 1);
        const bool cells_left = i > 0;
        const bool cells_right = i + 1 < grid_.width;
        const auto mark_edge = [&](double a, double b, band ba, band bb, double k, edge_cells cells,
                                   std::size_t ka, std::size_t kb) {
            if (!cells.forward && !cells.backward) {
                return;
            }
            if ((marked[ka] & marked[kb]) != 0) {
                return;
            }
            const unsigned marks = edge_marks(a, b, ba, bb, k, cells, levels);
            marked[ka] |= static_cast<std::uint8_t>(marks & first_end);
            marked[kb] |= static_cast<std::uint8_t>((marks & second_end) >> 1U);
        };
        for_each_difference(column, column + 1, static_cast<std::size_t>(vertical_end - first_read),
                            [&](std::size_t k) {
                                if ((column[k] | column[k + 1]) < 0) {
                                    return;
                                }
                                const std::int32_t r = first_read + static_cast<std::int32_t>(k);
                                const edge_cells cells{
                                    cells_left && (all_finite || cell_finite(i - 1, r)),
                                    cells_right && (all_finite || cell_finite(i, r))};
                                mark_edge(values[k], values[k + 1], column[k], column[k + 1], r,
                                          cells, here + k, here + k + 1);
                            });
        if (cells_right) {
            const std::size_t there = here + column_rows_;
            const band* next = &bands_[there];
            const double* next_values = value_column(i + 1);
            const auto own = static_cast<std::size_t>(owned_.first - first_read);
            const std::int32_t last_row = grid_.height - 1;
            for_each_difference(
                column + own, next + own, static_cast<std::size_t>(owned_.end - owned_.first),
                [&](std::size_t k) {
                    const std::size_t m = own + k;
                    if ((column[m] | next[m]) < 0) {
                        return;
                    }
                    const std::int32_t r = first_read + static_cast<std::int32_t>(m);
                    const edge_cells cells{r < last_row && (all_finite || cell_finite(i, r)),
                                           r > 0 && (all_finite || cell_finite(i, r - 1))};
                    mark_edge(values[m], next_values[m], column[m], next[m], i, cells, here + m,
                              there + m);
                });
        }
    }

    // Sets the marked pixels of the block's own rows.
    void put_marks(raster_surface& surface) const {
        const auto own = static_cast<std::size_t>(owned_.end - owned_.first);
        for (std::int32_t i = 0; i < grid_.width; ++i) {
            for_each_set(&marked_[index(i, owned_.first)], own, [&](std::size_t k) {
                surface.set_pixel(i, owned_.first + static_cast<std::int32_t>(k), contour_rgb32);
            });
        }
    }

    const value_grid& grid_;
    std::span<const double> levels_;
    band_borders borders_;
    row_block owned_;
    std::int32_t read_first_;
    std::int32_t read_end_;
    std::size_t column_rows_;         // the rows read, read_first_ ... read_end_ - 1
    const double* values_ = nullptr;  // column 0's value of row read_first_
    std::size_t value_stride_ = 0;    // from one column's values to the next one's
    std::vector<double> scaled_;
    std::vector<band> bands_;           // column by column, the rows read
    std::vector<std::uint8_t> marked_;  // the pixels marked, laid out as bands_
    bool all_finite_ = true;
};

}  // namespace

void draw_contour_lines(raster_surface& surface, const value_grid& grid,
                        std::span<const double> levels, unsigned threads) {
    assert(levels.size() <= max_contour_levels);
    if (grid.width < 2 || grid.height < 2 || levels.empty()) {
        return;
    }
    threads = std::max(threads, 1U);
    // The rows in blocks, each drawing its own rows' pixels: the threads write apart in memory.
    const std::int32_t block_rows = std::max<std::int32_t>(
        1, grid.height / static_cast<std::int32_t>(std::min(2 * threads, 1024U)));
    const std::int32_t blocks = (grid.height + block_rows - 1) / block_rows;
    for_each_block(static_cast<std::size_t>(blocks), threads, [&](std::size_t k) {
        const std::int32_t first = static_cast<std::int32_t>(k) * block_rows;
        const row_block rows{first, std::min(grid.height, first + block_rows)};
        block_drawing drawing(grid, levels, rows);
        drawing.draw(surface);
    });
}

unsigned contour_thread_count(std::size_t pixels) {
    const std::size_t wanted = (pixels + pixels_per_contour_thread - 1) / pixels_per_contour_thread;
    return static_cast<unsigned>(std::clamp<std::size_t>(wanted, 1, hardware_thread_count()));
}

void draw_contour_lines(raster_surface& surface, const colour_cache& cache) {
    const contour_field field = contour_field_of(cache);
    draw_contour_lines(surface, field.grid, field.levels,
                       contour_thread_count(field.grid.samples.size()));
}

}  // namespace lumora
