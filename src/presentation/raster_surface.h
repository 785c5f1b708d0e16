#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "presentation/plot_mapping.h"
#include "support/fresh_buffer.h"

namespace lumora {

// A colour as 0xFFRRGGBB: the layout of a 32-bit RGB image, so a window can show the surface's
// buffer as it is.
using rgb32 = std::uint32_t;

constexpr rgb32 make_rgb32(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return 0xFF000000U | (rgb32{red} << 16U) | (rgb32{green} << 8U) | rgb32{blue};
}

inline constexpr rgb32 black_rgb32 = make_rgb32(0, 0, 0);
inline constexpr rgb32 red_rgb32 = make_rgb32(255, 0, 0);
inline constexpr rgb32 white_rgb32 = make_rgb32(255, 255, 255);

// A width x height image of 32-bit colours, rows from the top, with the few drawing operations
// the plot needs. Every operation is clipped to the image: any 32-bit coordinates are accepted,
// and work is bounded by the image's size, however far outside the arguments lie.
class raster_surface {
  public:
    // A black image; a size below 1 counts as 0.
    raster_surface(std::int32_t width, std::int32_t height);

    // A copy has the same size, pixels, pen and position; a surface moved from is empty.
    raster_surface(const raster_surface& other);
    raster_surface& operator=(const raster_surface& other);
    raster_surface(raster_surface&& other) noexcept;
    raster_surface& operator=(raster_surface&& other) noexcept;
    ~raster_surface() = default;

    [[nodiscard]] std::int32_t width() const { return width_; }
    [[nodiscard]] std::int32_t height() const { return height_; }
    [[nodiscard]] const rgb32* data() const { return pixels_.values().data(); }
    [[nodiscard]] std::size_t bytes_per_line() const;

    // The colour at (x, y), which must lie in the image.
    [[nodiscard]] rgb32 pixel_at(std::int32_t x, std::int32_t y) const;

    // Sets the pixel at column x, row y; nothing outside the image.
    void set_pixel(std::int32_t x, std::int32_t y, rgb32 colour) { put(x, y, colour); }

    // Sets the pixels of a width x height image given row by row from the top, as set_pixel
    // would one by one: those outside this image are left out.
    void set_pixels(std::int32_t width, std::int32_t height, std::span<const rgb32> pixels);

    // Sets the current position, drawing nothing.
    void move_to(std::int32_t x, std::int32_t y);

    // Draws a line in the pen colour from the current position to (x, y), then moves the
    // current position there. The end pixel is excluded, as a polyline continues from it; a
    // line to the current position draws nothing. The pixels are those of Bresenham's
    // algorithm: one per step along the longer axis, the shorter coordinate being the exact
    // one rounded to the nearest integer, with exact halves rounded back toward the start.
    void line_to(std::int32_t x, std::int32_t y);

    // Fills columns x ... x + w - 1 of rows y ... y + h - 1; nothing when w or h is below 1.
    void fill_solid_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                         rgb32 colour);

    // A ring one pixel wide around (x, y): the pixels whose distance d from it rounds to the
    // radius, radius - 1/2 <= d < radius + 1/2. radius is 0 ... 1000; 0 sets the centre alone.
    void draw_ring(std::int32_t x, std::int32_t y, std::int32_t radius, rgb32 colour);

    void set_pen(rgb32 colour) { pen_ = colour; }
    [[nodiscard]] pixel current_position() const { return position_; }

  private:
    void put(std::int64_t x, std::int64_t y, rgb32 colour) {
        if (0 <= x && x < width_ && 0 <= y && y < height_) {
            pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x)] = colour;
        }
    }
    void trace_line(std::int64_t major0, std::int64_t minor0, std::int64_t major_delta,
                    std::int64_t minor_delta, std::int64_t major_extent, bool major_is_y);

    std::int32_t width_;
    std::int32_t height_;
    fresh_buffer<rgb32> pixels_;
    pixel position_;
    rgb32 pen_ = black_rgb32;
};

}  // namespace lumora
