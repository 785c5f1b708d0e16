#include "presentation/colour_map.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <limits>

#include "numeric/checked_conversion.h"

namespace lumora {
namespace {

// The level k of a quotient q: 0 at q = 1, 17 at q = 0.
double level(double q) {
    return std::floor((255.0 - q * 255.0) / 15.0);
}

std::uint8_t component_byte(double component) {
    return static_cast<std::uint8_t>(truncate_to_int32(component) & 0xFF);
}

}  // namespace

scale_colour sample_colour(double v, double largest, double smallest) {
    if (0 <= v) {
        const double q = v / largest;
        const double k = level(q);
        const double red = 255.0 - 15.0 * k;
        return scale_colour{red > 0 ? red : 0.0, 15.0 * k, 0.0};
    }
    const double q = v / smallest;
    const double k = level(q);
    const double blue = 255.0 - 15.0 * k;
    return scale_colour{0.0, 15.0 * k, blue > 0 ? blue : 0.0};
}

rgb32 to_rgb32(const scale_colour& colour) {
    return make_rgb32(component_byte(colour.red), component_byte(colour.green),
                      component_byte(colour.blue));
}

void colour_cache::clear() {
    width_ = 0;
    height_ = 0;
    colours_.clear();
    colours_.shrink_to_fit();
}

void colour_cache::fill(const plot_area& area, const optimization& optimizer) {
    clear();
    const std::int64_t W = area.width();
    const std::int64_t H = area.height();
    if (W < 1 || H < 1 || W > std::numeric_limits<std::int32_t>::max() ||
        H > std::numeric_limits<std::int32_t>::max()) {
        return;
    }

    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
    for (std::int64_t i = 0; i < W; ++i) {
        for (std::int64_t r = 0; r < H; ++r) {
            const RealVector p = pixel_to_point(area, i, H - r, optimizer.rectangle);
            samples.push_back(optimizer.objective->value(p));
        }
    }

    // A sample that is not a number fails both comparisons and changes neither end.
    double largest = samples.front();
    double smallest = samples.front();
    for (const double v : samples) {
        if (largest < v) {
            largest = v;
        }
        if (smallest > v) {
            smallest = v;
        }
    }

    // Stored row by row, the image's own order, so painting writes memory in sequence.
    colours_.resize(samples.size());
    std::size_t k = 0;
    for (std::int64_t i = 0; i < W; ++i) {
        for (std::int64_t r = 0; r < H; ++r, ++k) {
            colours_[static_cast<std::size_t>(r * W + i)] =
                to_rgb32(sample_colour(samples[k], largest, smallest));
        }
    }
    width_ = static_cast<std::int32_t>(W);
    height_ = static_cast<std::int32_t>(H);
}

rgb32 colour_cache::colour_at(std::int32_t i, std::int32_t r) const {
    assert(0 <= i && i < width_ && 0 <= r && r < height_);
    return colours_[static_cast<std::size_t>(r) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(i)];
}

// Every pixel gets its stored colour; the order of the writes makes no difference to the image.
void colour_cache::paint(raster_surface& surface) const {
    std::size_t index = 0;
    for (std::int32_t r = 0; r < height_; ++r) {
        for (std::int32_t i = 0; i < width_; ++i) {
            surface.set_pixel(i, r, colours_[index]);
            ++index;
        }
    }
}

void paint_colour_map(raster_surface& surface, colour_cache& cache, const plot_area& area,
                      const optimization& optimizer) {
    if (cache.empty()) {
        cache.fill(area, optimizer);
    }
    cache.paint(surface);
}

}  // namespace lumora
