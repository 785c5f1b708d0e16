// Drawing with any 32-bit coordinates and mapping any doubles to pixels stay defined and
// bounded; lines between nearby points are exactly those of Bresenham's textbook loop.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "numeric/objective_functions.h"
#include "optimization/optimization.h"
#include "optimization/optimization_run.h"
#include "presentation/plot_composition.h"
#include "presentation/raster_surface.h"

namespace {

using lumora::raster_surface;

constexpr std::int32_t width = 37;
constexpr std::int32_t height = 23;
constexpr lumora::rgb32 white = lumora::make_rgb32(255, 255, 255);

// take() does not check the length: a caller must first ask has() for the bytes of all it is about
// to take.
class byte_reader {
  public:
    byte_reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool has(std::size_t n) const { return size_ - at_ >= n; }
    template <typename T>
    T take() {
        T value{};
        std::memcpy(&value, data_ + at_, sizeof value);
        at_ += sizeof value;
        return value;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The textbook loop with its error term; only for short lines, which it walks step by step.
std::vector<bool> textbook_line(std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                std::int64_t y1) {
    std::vector<bool> set(static_cast<std::size_t>(width * height), false);
    const std::int64_t dx = std::llabs(x1 - x0);
    const std::int64_t dy = std::llabs(y1 - y0);
    const std::int64_t sx = x1 < x0 ? -1 : 1;
    const std::int64_t sy = y1 < y0 ? -1 : 1;
    const bool x_major = dx >= dy;
    const std::int64_t n = x_major ? dx : dy;
    const std::int64_t m = x_major ? dy : dx;
    // The doubled error keeps the loop in integers. From (0, 0) to (4, 2), n is 4, m is 2 and d
    // starts at 0; the loop sets (0, 0), (1, 0), (2, 1) and (3, 1).
    std::int64_t d = 2 * m - n;
    std::int64_t x = x0;
    std::int64_t y = y0;
    // Stops before the end point, so a line of no length sets nothing. Pixels outside the surface
    // are walked but not set, so that a line entering from outside arrives with the right error
    // term.
    for (std::int64_t t = 0; t < n; ++t) {
        if (0 <= x && x < width && 0 <= y && y < height) {
            set[static_cast<std::size_t>(y * width + x)] = true;
        }
        // A tie, d equal to 0, does not step across; >= here would pick other pixels.
        if (d > 0) {
            (x_major ? y : x) += x_major ? sy : sx;
            d -= 2 * n;
        }
        d += 2 * m;
        (x_major ? x : y) += x_major ? sx : sy;
    }
    return set;
}

// A method that never runs; the input supplies its rectangle and approximations.
class given_path final : public lumora::optimization {
  public:
    using optimization::optimization;
    lumora::RealVector next_approximation(const lumora::RealVector& x) override { return x; }
    bool should_continue() override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    byte_reader input(data, size);
    // One surface serves the whole input, so a line starts where earlier operations left the
    // position, which may be far outside the surface.
    raster_surface surface(width, height);
    while (input.has(1)) {
        // The remainder by 4 picks the operation. One whose operands are incomplete falls to the
        // last branch and ends the loop.
        const auto op = input.take<std::uint8_t>();
        if (op % 4 == 0 && input.has(8)) {
            const auto x = input.take<std::int32_t>();
            const auto y = input.take<std::int32_t>();
            surface.move_to(x, y);
        } else if (op % 4 == 1 && input.has(8)) {
            const auto x = input.take<std::int32_t>();
            const auto y = input.take<std::int32_t>();
            // Taken before line_to, which moves the position; the expected line starts from the
            // old one.
            const lumora::pixel from = surface.current_position();
            // Widened first, as the difference could overflow 32 bits. The bound keeps the
            // textbook loop below 5000 steps.
            const bool short_line = std::llabs(std::int64_t{x} - from.column) < 5000 &&
                                    std::llabs(std::int64_t{y} - from.row) < 5000;
            // On an all-white surface, a pixel of another colour afterwards is one the line has
            // drawn.
            surface.fill_solid_rect(0, 0, width, height, white);
            surface.line_to(x, y);
            // Checked for every line, also one too long to compare or ending outside the surface.
            if (surface.current_position() != lumora::pixel{x, y}) {
                std::abort();
            }
            if (short_line) {
                const std::vector<bool> expected = textbook_line(from.column, from.row, x, y);
                for (std::int32_t row = 0; row < height; ++row) {
                    for (std::int32_t column = 0; column < width; ++column) {
                        const bool drawn = surface.pixel_at(column, row) != white;
                        if (drawn != expected[(static_cast<std::size_t>(row) * width) +
                                              static_cast<std::size_t>(column)]) {
                            std::abort();
                        }
                    }
                }
            }
        } else if (op % 4 == 2 && input.has(16)) {
            const auto x = input.take<std::int32_t>();
            const auto y = input.take<std::int32_t>();
            const auto w = input.take<std::int32_t>();
            const auto h = input.take<std::int32_t>();
            // Sizes may be zero or negative and x + w may exceed 32 bits; no pixel is compared
            // here.
            surface.fill_solid_rect(x, y, w, h, lumora::red_rgb32);
        } else if (op % 4 == 3 && input.has(6 * sizeof(double))) {
            // A rectangle and two points of any doubles, drawn as a path.
            double v[6];
            for (double& component : v) {
                component = input.take<double>();
            }
            given_path path(std::make_unique<lumora::dome_function>(2),
                            lumora::RealVector{v[0], v[1]}, lumora::RealVector{v[2], v[3]},
                            lumora::RealVector{v[4], v[5]}, true);
            // Drops whatever the path already holds, so that it is exactly two points, the second
            // being the first with its coordinates swapped.
            path.approximations.clear();
            path.approximations.push_back(lumora::RealVector{v[4], v[5]});
            path.approximations.push_back(lumora::RealVector{v[5], v[4]});
            lumora::draw_approximations(surface, lumora::record_of(path),
                                        lumora::plot_area{0, 0, width, height});
        } else {
            break;
        }
    }
    return 0;
}
