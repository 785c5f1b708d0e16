/*
 * Makes the rectangle a plot is to show from typed text, a zoom about a pixel, a dragged band or a
 * point. Each of these builds a candidate and passes it through unusable_view before returning it,
 * so a returned view has finite corners and no side of length 0. Corners are not sorted, so a side
 * may be negative. No state is kept between calls.
 */
#include "presentation/plot_view.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace lumora {
namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::optional<double> number_of(std::string_view text) {
    text = trimmed(text);
    // std::from_chars takes a minus sign but no plus sign.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double v = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end test refuses leftovers: "1.5x" stops at the x. "inf" and "nan" do parse, and are
    // left for unusable_view to refuse.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return v;
}

}  // namespace

std::optional<std::string> unusable_view(const view_rectangle& view) {
    // Must come first: the loop reads coordinates 0 and 1 of both corners.
    if (view[0].size() != 2 || view[1].size() != 2) {
        return "a view has two corners of two coordinates";
    }
    for (std::size_t k = 0; k < 2; ++k) {
        // Tested apart from the corners, since finite ones can still overflow: -1e308 and 1e308
        // lie an infinite width apart.
        const double extent = view[1][k] - view[0][k];
        if (!std::isfinite(view[0][k]) || !std::isfinite(view[1][k]) || !std::isfinite(extent)) {
            return "the view's corners must be finite, and its width and height too";
        }
        if (extent == 0.0) {
            return "the view is empty: its corners share a coordinate";
        }
    }
    return std::nullopt;
}

std::variant<view_rectangle, std::string> parse_view_text(std::string_view text) {
    std::array<double, 4> numbers{};
    std::size_t count = 0;
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma this takes all the rest, so the last number needs no case of its own.
        const std::string_view piece = text.substr(0, comma);
        // Checked before parsing, so a fifth piece, even the empty one after "1,2,3,4,", is never
        // stored past the array.
        if (count == numbers.size()) {
            return std::string("expected four numbers X0,Y0,X1,Y1");
        }
        const std::optional<double> v = number_of(piece);
        if (!v) {
            return "\"" + std::string(trimmed(piece)) + "\" is not a number";
        }
        numbers[count++] = *v;
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    if (count != numbers.size()) {
        return std::string("expected four numbers X0,Y0,X1,Y1");
    }
    view_rectangle view{RealVector{numbers[0], numbers[1]}, RealVector{numbers[2], numbers[3]}};
    if (std::optional<std::string> reason = unusable_view(view)) {
        return std::move(*reason);
    }
    return view;
}

std::optional<view_rectangle> zoomed_view(const view_rectangle& view, const plot_area& area,
                                          std::int64_t a, std::int64_t b, double factor) {
    // Written as a negation so that NaN is refused too.
    if (!(factor > 0.0) || !std::isfinite(factor)) {
        return std::nullopt;
    }
    const RealVector fixed = pixel_to_point(area, a, b, view);
    view_rectangle zoomed = view;
    // With sides 0 to 10, the fixed point at 4 and factor 2, the corners become 2 and 7: the point
    // is still 40% of the way along.
    for (std::size_t k = 0; k < 2; ++k) {
        // The fixed point keeps its place between the corners.
        zoomed[0][k] = fixed[k] - (fixed[k] - view[0][k]) / factor;
        zoomed[1][k] = fixed[k] + (view[1][k] - fixed[k]) / factor;
    }
    // Repeated zooming in ends here once rounding makes two corners equal.
    if (unusable_view(zoomed)) {
        return std::nullopt;
    }
    return zoomed;
}

std::optional<view_rectangle> view_of_band(const view_rectangle& view, const plot_area& area,
                                           std::int64_t a0, std::int64_t b0, std::int64_t a1,
                                           std::int64_t b1) {
    // Sorting the offsets makes the band the same whichever way it was dragged.
    const RealVector p = pixel_to_point(area, std::min(a0, a1), std::min(b0, b1), view);
    const RealVector q = pixel_to_point(area, std::max(a0, a1), std::max(b0, b1), view);
    view_rectangle band{p, q};
    if (unusable_view(band)) {
        return std::nullopt;
    }
    return band;
}

std::optional<view_rectangle> view_around(const RealVector& point,
                                          const view_rectangle& rectangle) {
    if (point.size() < 2) {
        return std::nullopt;
    }
    view_rectangle view{RealVector{0.0, 0.0}, RealVector{0.0, 0.0}};
    for (std::size_t k = 0; k < 2; ++k) {
        // A twentieth on either side makes a tenth in all: for 0 to 10 around 3, the view is 2.5
        // to 3.5.
        const double half = (rectangle[1][k] - rectangle[0][k]) / 20.0;
        view[0][k] = point[k] - half;
        view[1][k] = point[k] + half;
    }
    if (unusable_view(view)) {
        return std::nullopt;
    }
    return view;
}

}  // namespace lumora
