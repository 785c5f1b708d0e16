// A chart of any numbers and texts lays out with finite axes whose ticks lie between their
// ends, keeps every series' pixels in its region, draws a picture of its size and writes an
// SVG document that is UTF-8 throughout with no control character XML forbids.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <variant>

#include "presentation/line_chart.h"
#include "presentation/line_chart_drawing.h"
#include "presentation/line_chart_layout.h"
#include "presentation/utf8_text.h"

namespace {

// Hands out the input from front to back without copying it, so the bytes must outlive the reader.
// at_ never passes size_, which keeps the unsigned subtraction in has() from wrapping round.
class byte_reader {
  public:
    byte_reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool has(std::size_t n) const { return size_ - at_ >= n; }
    // Copies bytes bit for bit, so a double may come out infinite or NaN. With too few bytes left
    // it gives zero and stays where it is: with 5 left, a double reads as 0.0 and a byte can still
    // be taken after it.
    template <typename T>
    T take() {
        T value{};
        if (has(sizeof value)) {
            std::memcpy(&value, data_ + at_, sizeof value);
            at_ += sizeof value;
        }
        return value;
    }
    // Ends early when the input does; the bytes may be control characters or break UTF-8.
    std::string text(std::size_t length) {
        std::string result;
        while (result.size() < length && has(1)) {
            result.push_back(static_cast<char>(take<std::uint8_t>()));
        }
        return result;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Reads just the low three bits of flags. A limit whose bit is clear takes no bytes and keeps its
// default: 5 (binary 101) gives a log10 axis with only high set.
lumora::line_chart_axis axis_of(byte_reader& input, std::uint8_t flags) {
    lumora::line_chart_axis axis;
    axis.scale = (flags & 1U) != 0 ? lumora::axis_scale::log10 : lumora::axis_scale::linear;
    if ((flags & 2U) != 0) {
        axis.low = input.take<double>();
    }
    if ((flags & 4U) != 0) {
        axis.high = input.take<double>();
    }
    return axis;
}

void check_axis(const lumora::chart_axis_layout& axis) {
    if (!std::isfinite(axis.low) || !std::isfinite(axis.high) || !(axis.low < axis.high) ||
        axis.ticks.empty()) {
        std::abort();
    }
    for (const auto& tick : axis.ticks) {
        // Negated as a whole so that a NaN position fails too; a tick on either end passes.
        if (!(axis.low <= tick.at && tick.at <= axis.high) || tick.label.empty()) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    byte_reader input(data, size);
    const auto flags = input.take<std::uint8_t>();
    lumora::line_chart chart;
    // Bits 0 to 2 of flags serve x, 3 to 5 serve y and the top two the legend: 0x8D gives x 101, y
    // 001 and legend 2.
    chart.x_axis = axis_of(input, flags);
    chart.y_axis = axis_of(input, static_cast<std::uint8_t>(flags >> 3U));
    chart.legend = static_cast<lumora::legend_corner>((flags >> 6U) % 4U);
    // Drawing costs most; one input in eight draws, so that the bounded runs stay short.
    const bool drawn = input.take<std::uint8_t>() % 8 == 0;
    chart.width = 150 + input.take<std::uint8_t>() % 32;
    chart.height = 110 + input.take<std::uint8_t>() % 32;
    chart.title = input.text(input.take<std::uint8_t>() % 24U);
    for (std::size_t k = 0; k < 2; ++k) {
        const auto shape = k == 0 ? lumora::series_shape::steps : lumora::series_shape::polyline;
        // The last initializer gives the background one empty part, which front() below relies on.
        chart.series.push_back({input.text(8), lumora::chart_palette_colour(k), shape, {}, {{}}});
    }
    chart.markers.push_back({input.take<double>(), input.text(6), lumora::black_rgb32});
    // A point needs two whole doubles; a shorter rest stays unread. Points 0 and 3 go to the
    // backgrounds of series 0 and 1, point 1 to the points of series 1 and point 2 to those of
    // series 0.
    for (std::size_t i = 0; input.has(16); ++i) {
        const lumora::chart_point point{input.take<double>(), input.take<double>()};
        lumora::line_series& series = chart.series[i % 2];
        (i % 3 == 0 ? series.background.front() : series.points).push_back(point);
    }

    const lumora::line_chart_layout layout = lumora::lay_out_line_chart(chart);
    const lumora::line_chart_frame& frame = layout.frame;
    check_axis(frame.x);
    check_axis(frame.y);
    for (const lumora::chart_item& item : layout.items) {
        const auto* polyline = std::get_if<lumora::chart_polyline>(&item);
        if (polyline == nullptr || !polyline->source) {
            continue;
        }
        for (const lumora::pixel& p : polyline->points) {
            if (p.column < frame.left || p.column > frame.right() || p.row < frame.top ||
                p.row > frame.bottom()) {
                std::abort();
            }
        }
    }
    if (!drawn) {
        return 0;
    }
    const lumora::raster_surface picture = lumora::draw_line_chart(layout);
    if (picture.width() != layout.width || picture.height() != layout.height) {
        std::abort();
    }
    const std::string svg = lumora::line_chart_svg(layout);
    if (lumora::encode_utf8(lumora::decode_utf8(svg)) != svg) {
        std::abort();
    }
    for (const char c : svg) {
        // Without the cast, byte 0xC3 would be negative where char is signed, and count as below
        // 0x20.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r') {
            std::abort();
        }
    }
    return 0;
}
