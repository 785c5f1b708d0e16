/*
 * Follows a line_chart from its description through lay_out_line_chart to the two outputs made
 * from the layout, the raster picture of draw_line_chart and the text of line_chart_svg. Most
 * tests start from small_chart or a chart of one series, change what they are about and inspect
 * the items of the layout. Since both outputs are made from the same layout, its frame tells
 * through pixel_of where a data point must appear in them. Helpers pick the items out by type or
 * by the series they come from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "presentation/chart_image.h"
#include "presentation/line_chart.h"
#include "presentation/line_chart_drawing.h"
#include "presentation/line_chart_layout.h"
#include "presentation/svg_document.h"

namespace lumora {
namespace {

using testing::ink_of;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

line_chart_axis axis_of(std::string title, axis_scale scale = axis_scale::linear,
                        std::optional<double> low = {}, std::optional<double> high = {}) {
    return {std::move(title), scale, low, high};
}

// Each inner vector of background is one faint curve of its own, drawn in the colour of the
// series.
line_series series_of(std::string label, rgb32 colour, std::vector<chart_point> points,
                      series_shape shape = series_shape::polyline,
                      std::vector<std::vector<chart_point>> background = {}) {
    return {std::move(label), colour, shape, std::move(points), std::move(background)};
}

// A small chart: two labelled series, one without a label, and a marker.
line_chart small_chart() {
    line_chart chart;
    chart.title = "Two methods";
    chart.x_axis = axis_of("evaluations");
    // Given ends hold this axis at 0 ... 1 whatever the points are. The x axis above is left free,
    // so its largest value, 95, is rounded out to 100; several tests rely on both ranges.
    chart.y_axis = axis_of("share reached", axis_scale::linear, 0.0, 1.0);
    chart.series.push_back(series_of("cauchy", chart_palette_colour(0),
                                     {{0, 0}, {20, 0.5}, {40, 0.75}, {95, 1}},
                                     series_shape::steps));
    chart.series.push_back(
        series_of("random", chart_palette_colour(1), {{0, 0}, {30, 0.2}, {60, 0.3}, {80, 0.6}}));
    // Without a label the series is drawn but gets no row in the legend.
    chart.series.push_back(series_of("", chart_palette_colour(2), {{10, 0.9}, {20, 0.95}}));
    chart.markers.push_back({.x = 50, .label = "budget"});
    chart.width = 400;
    chart.height = 300;
    return chart;
}

std::vector<double> tick_positions(const chart_axis_layout& axis) {
    std::vector<double> at;
    for (const axis_tick<double>& tick : axis.ticks) {
        at.push_back(tick.at);
    }
    return at;
}

// Returns copies in the order of the layout, which is the order of drawing, so front and back or
// an index into the result have a meaning.
template <typename Item>
std::vector<Item> items_of(const line_chart_layout& layout) {
    std::vector<Item> found;
    for (const chart_item& item : layout.items) {
        // get_if gives null for an item of another type, which is how the other kinds are passed
        // over.
        if (const Item* it = std::get_if<Item>(&item)) {
            found.push_back(*it);
        }
    }
    return found;
}

// The runs of series k's line, or those of its faint curves.
std::vector<chart_polyline> polylines_of(const line_chart_layout& layout, std::size_t k,
                                         bool faint = false) {
    std::vector<chart_polyline> found;
    for (const chart_polyline& polyline : items_of<chart_polyline>(layout)) {
        // A polyline without a source belongs to no series. Among those with one, a background
        // index marks a faint curve and its absence the line of the series itself, so comparing
        // has_value() with faint selects one kind or the other.
        if (polyline.source && polyline.source->series == k &&
            polyline.source->background.has_value() == faint) {
            found.push_back(polyline);
        }
    }
    return found;
}

// right() and bottom() are the last column and row still inside the region, hence the comparisons
// that include equality. Where the first pixel beyond is meant, the tests add 1.
bool inside_frame(const line_chart_frame& frame, pixel p) {
    return frame.left <= p.column && p.column <= frame.right() && frame.top <= p.row &&
           p.row <= frame.bottom();
}

TEST(LineChart, LaysOutTheAxesTheLegendAndTheRegionOnce) {
    const line_chart_layout layout = lay_out_line_chart(small_chart());
    EXPECT_EQ(layout.width, 400);
    EXPECT_EQ(layout.height, 300);
    const line_chart_frame& frame = layout.frame;
    EXPECT_EQ(frame.x.low, 0.0);
    EXPECT_EQ(frame.x.high, 100.0);
    EXPECT_EQ(tick_positions(frame.x), (std::vector<double>{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(frame.y.low, 0.0);
    EXPECT_EQ(frame.y.high, 1.0);
    EXPECT_EQ(tick_positions(frame.y),
              (std::vector<double>{0, 0.2, 0.4, 0.6000000000000001, 0.8, 1}));
    // Two rows for three series: the one with an empty label is left out.
    ASSERT_EQ(layout.legend.size(), 2U);
    EXPECT_EQ(layout.legend[0].label, "cauchy");
    EXPECT_EQ(layout.legend[0].colour, chart_palette_colour(0));
    EXPECT_EQ(layout.legend[1].label, "random");

    // The region and its frame, one pixel outside it, lie inside the picture with room for the
    // labels around them.
    EXPECT_GT(frame.left, 30);
    EXPECT_LT(frame.right() + 1, layout.width - 1);
    EXPECT_GT(frame.top, 20);
    EXPECT_LT(frame.bottom() + 1, layout.height - 30);
    // The ends of the axes are the region's edges.
    EXPECT_EQ(frame.pixel_of({0, 0}), (pixel{frame.left, frame.bottom()}));
    // Rows count downwards, so the high end of y is at the top row and its low end at the bottom
    // one.
    EXPECT_EQ(frame.pixel_of({100, 1}), (pixel{frame.right(), frame.top}));
    // A point beyond an end has no pixel at all; it is not moved to the edge. Code that
    // dereferences pixel_of therefore has to use points within the axes.
    EXPECT_EQ(frame.pixel_of({101, 1}), std::nullopt);

    // First the white picture, last the title; the series' runs lie in the region.
    ASSERT_FALSE(layout.items.empty());
    EXPECT_EQ(std::get<chart_fill>(layout.items.front()),
              (chart_fill{0, 0, 400, 300, white_rgb32}));
    // std::get throws if the last item is not a text, so a changed order of drawing fails here as
    // well.
    const chart_text& title = std::get<chart_text>(layout.items.back());
    EXPECT_EQ(title.text, "Two methods");
    EXPECT_TRUE(title.bold);
    // Counts the unlabelled series too: it has no legend row but must still have its one run.
    for (std::size_t k = 0; k < 3; ++k) {
        const std::vector<chart_polyline> runs = polylines_of(layout, k);
        ASSERT_EQ(runs.size(), 1U) << k;
        for (const pixel& p : runs[0].points) {
            EXPECT_TRUE(inside_frame(frame, p));
        }
    }
    std::vector<std::string> texts;
    for (const chart_text& text : items_of<chart_text>(layout)) {
        texts.push_back(text.text);
    }
    for (const char* expected : {"evaluations", "share reached", "budget", "cauchy", "random",
                                 "0.2", "0.6", "1", "0", "100"}) {
        EXPECT_NE(std::ranges::find(texts, expected), texts.end()) << expected;
    }
}

TEST(LineChart, StepsKeepEachValueUpToTheNextPoint) {
    // Four points give seven corners. Each point after the first adds two, one at its x with the
    // previous value and one at its own value: (20, 0.5) yields (20, 0) and then (20, 0.5).
    const line_chart_layout layout = lay_out_line_chart(small_chart());
    const line_chart_frame& frame = layout.frame;
    const std::vector<chart_polyline> runs = polylines_of(layout, 0);
    ASSERT_EQ(runs.size(), 1U);
    const std::vector<chart_point> points{{0, 0},     {20, 0},    {20, 0.5}, {40, 0.5},
                                          {40, 0.75}, {95, 0.75}, {95, 1}};
    std::vector<pixel> corners;
    corners.reserve(points.size());
    for (const chart_point& point : points) {
        // All corners lie within 0 ... 100 and 0 ... 1, so each of them has a pixel.
        corners.push_back(*frame.pixel_of(point));
    }
    EXPECT_EQ(runs[0].points, corners);
    EXPECT_EQ(runs[0].width, series_width);
}

TEST(LineChart, ThePictureHasTheSeriesInkWhereTheyRun) {
    const line_chart chart = small_chart();
    const line_chart_layout layout = lay_out_line_chart(chart);
    const raster_surface picture = draw_line_chart(layout);
    ASSERT_EQ(picture.width(), 400);
    ASSERT_EQ(picture.height(), 300);
    const line_chart_frame& frame = layout.frame;
    // Every point of the random search's line, and places between them, have its colour; the
    // legend lies top left, away from them.
    for (const chart_point& point : {chart_point{30, 0.2}, chart_point{60, 0.3},
                                     chart_point{80, 0.6}, chart_point{45, 0.25}}) {
        // Three of the points are data. The fourth, (45, 0.25), lies midway between (30, 0.2) and
        // (60, 0.3) and so tests the drawn segment, not just its ends.
        const pixel p = *frame.pixel_of(point);
        EXPECT_EQ(picture.pixel_at(p.column, p.row), chart_palette_colour(1))
            << point.x << " " << point.y;
    }
    // The marker's line is dashed: 4 pixels drawn, 4 left out, from the top of the region.
    const pixel budget = *frame.pixel_of({50, 1});
    // small_chart gives the marker no colour, so the expected one is read back from the chart.
    const rgb32 marker_colour = chart.markers[0].colour;
    // Sixteen rows cover two periods of the dashes: rows 0 to 3 and 8 to 11 must have the marker's
    // colour, 4 to 7 and 12 to 15 must not.
    for (std::int32_t row = 0; row < 16; ++row) {
        EXPECT_EQ(picture.pixel_at(budget.column, frame.top + row) == marker_colour, row % 8 < 4)
            << row;
    }
    // Outside the frame nothing of the series: the margins hold only black texts and ticks.
    for (std::int32_t y = 0; y < picture.height(); ++y) {
        for (std::int32_t x = 0; x < picture.width(); ++x) {
            if (!inside_frame(frame, {x, y})) {
                const rgb32 colour = picture.pixel_at(x, y);
                // Only two exact colours pass, so a text with smoothed grey edges would fail as
                // well as a line that runs over the frame.
                EXPECT_TRUE(colour == white_rgb32 || colour == black_rgb32) << x << " " << y;
            }
        }
    }
}

TEST(LineChart, FaintCurvesBlendTheirColourWithWhatLiesBelowOnce) {
    line_chart chart = small_chart();
    // The first curve is level at 0.1 across the whole region. The second rises at x = 50 from 0
    // to 0.35 and returns to 0.3, so its last stretch is covered twice.
    chart.series[1].background = {{{0, 0.1}, {100, 0.1}}, {{50, 0}, {50, 0.35}, {50, 0.3}}};
    const line_chart_layout layout = lay_out_line_chart(chart);
    const std::vector<chart_polyline> faint = polylines_of(layout, 1, true);
    ASSERT_EQ(faint.size(), 2U);
    // Series 1, background curve 1, both counted from 0.
    EXPECT_EQ(faint[1].source, (chart_source{1, 1}));
    const raster_surface picture = draw_line_chart(layout);
    // On the level curve at x = 10, far from the upright one, where the cauchy steps are still at
    // 0 and the random line is at about 0.07.
    const pixel p = *layout.frame.pixel_of({10, 0.1});
    const rgb32 once = picture.pixel_at(p.column, p.row);
    EXPECT_NE(once, white_rgb32);
    EXPECT_NE(once, chart_palette_colour(1));
    // Blended over white: each channel moves faint_alpha / 255 of the way to the colour.
    const auto channel = [](rgb32 c, unsigned shift) { return (c >> shift) & 0xFFU; };
    // The shifts take the three low bytes one at a time; the top byte is not compared.
    for (const unsigned shift : {16U, 8U, 0U}) {
        // Integer arithmetic, where adding 127 before dividing by 255 rounds to the nearest value.
        // A channel that is 255 in the colour stays so for any alpha: (255 * 255 + 127) / 255 =
        // 255.
        const unsigned expected = (channel(chart_palette_colour(1), shift) * faint_alpha +
                                   255 * (255 - faint_alpha) + 127) /
                                  255;
        EXPECT_EQ(channel(once, shift), expected);
    }
    // The second curve goes up and back down over the same pixels: blended once, not twice.
    const pixel twice_covered = *layout.frame.pixel_of({50, 0.31});
    // 0.31 above lies between 0.3 and 0.35, where the curve passes up and down again; 0.02 is
    // passed on the way up alone.
    const pixel once_covered = *layout.frame.pixel_of({50, 0.02});
    EXPECT_EQ(picture.pixel_at(twice_covered.column, twice_covered.row),
              picture.pixel_at(once_covered.column, once_covered.row));
}

// The SVG document draws the layout's items at the same places: a pen's middle is offset from
// the top-left corner of its pixel by half its width (1 for the series' 2-pixel lines).
TEST(LineChart, TheSvgDocumentHoldsTheSameItemsAtTheSamePlaces) {
    const line_chart_layout layout = lay_out_line_chart(small_chart());
    const std::string svg = line_chart_svg(layout);
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the declaration.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0U);
    EXPECT_NE(svg.find("width=\"400\" height=\"300\""), std::string::npos);
    // The two labelled series are enough here; each has one run, so front() is its whole line.
    for (std::size_t k = 0; k < 2; ++k) {
        const chart_polyline run = polylines_of(layout, k).front();
        std::string points;
        for (const pixel& p : run.points) {
            // Adding 1 moves from the corner of a pixel to the middle of a pen two pixels wide:
            // column 40 is written as 41. svg_number formats the expected coordinates, so the
            // strings can be compared as they are.
            points += (points.empty() ? "" : " ") + svg_number(p.column + 1.0) + "," +
                      svg_number(p.row + 1.0);
        }
        EXPECT_NE(svg.find("<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" +
                           svg_colour(chart_palette_colour(k)) + "\" stroke-width=\"2\""),
                  std::string::npos)
            << points;
    }
    // Counts the places where a text occurs, starting each search one character after the last
    // match.
    const auto count = [&svg](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = svg.find(what); at != std::string::npos;
             at = svg.find(what, at + 1)) {
            ++n;
        }
        return n;
    };
    // The space after the name keeps a longer element name that begins the same way from being
    // counted.
    EXPECT_EQ(count("<text "), items_of<chart_text>(layout).size());
    EXPECT_EQ(count("<rect "), items_of<chart_fill>(layout).size());
    // A polyline item may be written as either element, so only the sum has to agree with the
    // layout.
    EXPECT_EQ(count("<polyline ") + count("<line "), items_of<chart_polyline>(layout).size());
    EXPECT_NE(svg.find(">Two methods</text>"), std::string::npos);
    // The marker's line is dashed, in the picture and in the document.
    EXPECT_NE(svg.find("stroke-dasharray=\"4 4\""), std::string::npos);
}

TEST(LineChart, ALogAxisSpansEvaluationsFromOneToTenMillion) {
    line_chart chart;
    chart.x_axis = axis_of("evaluations", axis_scale::log10);
    chart.y_axis = axis_of("value", axis_scale::log10);
    std::vector<chart_point> points;
    // The powers of ten up to 1e7 are exact in doubles, so the loop does reach 1e7 and makes eight
    // points. Since x * y is 1e7 at each, they lie on a straight falling line when both axes are
    // logarithmic.
    for (double e = 1; e <= 1e7; e *= 10) {
        points.push_back({e, 1e7 / e});
    }
    chart.series.push_back(series_of("sphere", chart_palette_colour(0), points));
    const line_chart_layout layout = lay_out_line_chart(chart);
    const line_chart_frame& frame = layout.frame;
    // The ends are exponents, whereas pixel_of below takes the values themselves, 1 and 1e7.
    EXPECT_EQ(frame.x.low, 0.0);
    EXPECT_EQ(frame.x.high, 7.0);
    EXPECT_EQ(frame.x.ticks.front().label, "1");
    EXPECT_EQ(frame.x.ticks.back().label, "1e7");
    EXPECT_EQ(frame.pixel_of({1, 1e7}), (pixel{frame.left, frame.top}));
    EXPECT_EQ(frame.pixel_of({1e7, 1}), (pixel{frame.right(), frame.bottom()}));
    // Evenly spaced decades: 1e3 ... 1e4 as wide as 1 ... 10, to the pixel.
    const std::int32_t first_decade = frame.pixel_of({10, 1})->column - frame.left;
    // Both widths are differences of whole columns, so rounding may make them differ by one.
    EXPECT_NEAR(frame.pixel_of({1e4, 1})->column - frame.pixel_of({1e3, 1})->column, first_decade,
                1);
    const raster_surface picture = draw_line_chart(layout);
    // The square root of 1e7 has the exponent 3.5, the middle of 0 ... 7 on both axes. It lies
    // between the data points 1e3 and 1e4, so the segment joining them is tested.
    const pixel middle = *frame.pixel_of({std::sqrt(1e7), std::sqrt(1e7)});
    EXPECT_EQ(picture.pixel_at(middle.column, middle.row), chart_palette_colour(0));
}

// What cannot be shown is skipped and the neighbours joined: the layout is the one without it.
TEST(LineChart, PointsThatCannotBeShownAreSkipped) {
    // with holds the points that cannot be shown among good ones, without just the good ones; both
    // must lead to the same layout.
    struct Case {
        const char* name;
        axis_scale y_scale;
        std::vector<chart_point> with;
        std::vector<chart_point> without;
    } const cases[] = {
        {"not a number",
         axis_scale::linear,
         {{1, 1}, {2, nan}, {nan, 2}, {3, 3}},
         {{1, 1}, {3, 3}}},
        {"infinite", axis_scale::linear, {{1, 1}, {inf, 2}, {2, -inf}, {3, 3}}, {{1, 1}, {3, 3}}},
        {"not above 0 on a log axis",
         axis_scale::log10,
         {{1, 1}, {2, 0}, {2, -4}, {3, 3}},
         {{1, 1}, {3, 3}}},
    };
    for (const Case& c : cases) {
        line_chart with;
        with.y_axis = axis_of("", c.y_scale);
        with.series.push_back(series_of("s", chart_palette_colour(0), c.with));
        // Copies the axes and the series first, so the points are the one difference between the
        // two charts.
        line_chart without = with;
        without.series[0].points = c.without;
        // The items include the tick labels, so a skipped point that still widened an axis would
        // show up here too.
        EXPECT_EQ(lay_out_line_chart(with).items, lay_out_line_chart(without).items) << c.name;
    }
}

TEST(LineChart, EmptyAndDegenerateSeriesGiveADefinedPicture) {
    struct Case {
        const char* name;
        std::vector<chart_point> points;
        // The number of polylines expected for the series: none if no point can be shown,
        // otherwise one, even if its points coincide.
        std::size_t runs;
    } const cases[] = {
        {"no points", {}, 0},
        {"only points that cannot be shown", {{nan, 1}, {1, inf}}, 0},
        {"one point", {{3, 4}}, 1},
        {"all equal values", {{1, 5}, {2, 5}, {3, 5}}, 1},
        {"all one point", {{2, 2}, {2, 2}, {2, 2}}, 1},
    };
    for (const Case& c : cases) {
        // The points that can be shown are all above 0, so the same expectations hold on both
        // scales.
        for (const axis_scale scale : {axis_scale::linear, axis_scale::log10}) {
            line_chart chart;
            chart.x_axis = axis_of("x", scale);
            chart.y_axis = axis_of("y", scale);
            chart.series.push_back(series_of("s", chart_palette_colour(3), c.points));
            const line_chart_layout layout = lay_out_line_chart(chart);
            EXPECT_LT(layout.frame.x.low, layout.frame.x.high) << c.name;
            EXPECT_LT(layout.frame.y.low, layout.frame.y.high) << c.name;
            const std::vector<chart_polyline> runs = polylines_of(layout, 0);
            EXPECT_EQ(runs.size(), c.runs) << c.name;
            const raster_surface picture = draw_line_chart(layout);
            const std::string svg = line_chart_svg(layout);
            // A coordinate that is not a number would be printed as nan; no label in these charts
            // contains those letters.
            EXPECT_EQ(svg.find("nan"), std::string::npos) << c.name;
            // True for one point and for equal points, which reduce to a single pixel. Checking
            // runs first keeps front() away from an empty list, and three equal values at x = 1,
            // 2, 3 are left out because they form a line.
            if (c.runs == 1 && c.points.front().x == c.points.back().x) {
                // A lone point is a square 5 pixels wide around it, to be seen.
                ASSERT_EQ(runs[0].points.size(), 1U) << c.name;
                EXPECT_EQ(runs[0].width, 2 * series_width + 1);
                const pixel p = runs[0].points.front();
                // The window starts two pixels left of and above the point, so all 25 of its
                // pixels must be inked.
                EXPECT_EQ(ink_of(picture, white_rgb32, p.column - 2, p.row - 2, 5, 5).size(), 25U);
            }
        }
    }
    // Equal values lie in the middle of the y axis.
    line_chart flat;
    flat.series.push_back(series_of("s", chart_palette_colour(0), {{1, 5}, {2, 5}}));
    const line_chart_layout layout = lay_out_line_chart(flat);
    // Free ends are rounded out to ticks, so the value need not be exactly halfway; 0.25 to 0.75
    // is accepted.
    EXPECT_NEAR(layout.frame.y.fraction(5.0), 0.5, 0.25);
}

TEST(LineChart, LinesBeyondGivenEndsAreCutAtTheRegionsEdge) {
    line_chart chart;
    chart.y_axis = axis_of("share", axis_scale::linear, 0.0, 1.0);
    // From (0, 0.5) to (1, 3) the line crosses y = 1 at x = 0.5 / 2.5 = 0.2, where the first run
    // has to end. The last two points make the cutting work with differences far larger than the
    // region.
    chart.series.push_back(series_of("s", chart_palette_colour(0),
                                     {{0, 0.5}, {1, 3}, {2, 0.5}, {3, 1e300}, {4, -1e300}}));
    const line_chart_layout layout = lay_out_line_chart(chart);
    const std::vector<chart_polyline> runs = polylines_of(layout, 0);
    // The line leaves at the top, comes back for (2, 0.5) and leaves again, so it cannot be one
    // run.
    EXPECT_GE(runs.size(), 2U);
    for (const chart_polyline& run : runs) {
        for (const pixel& p : run.points) {
            EXPECT_TRUE(inside_frame(layout.frame, p));
        }
    }
    // The line leaves through the top edge.
    EXPECT_EQ(runs[0].points.back().row, layout.frame.top);
}

// A long series is reduced to at most four pixels a column, and draws the same pixels as the
// line through every point would.
TEST(LineChart, ALongSeriesDrawsWhatAllItsPointsWould) {
    line_chart chart;
    // Fewer than 300 columns remain for 10000 points, more than 33 to a column.
    chart.width = 300;
    std::vector<chart_point> points;
    points.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        // One swing of the sine takes about 17 points, so a column holds about two, and the
        // growing factor changes their height along the chart. Keeping just one point for each
        // column would lose most of the ink.
        points.push_back({static_cast<double>(i), std::sin(i * 0.37) * std::exp(i / 5000.0)});
    }
    chart.series.push_back(series_of("", chart_palette_colour(0), points));
    const line_chart_layout layout = lay_out_line_chart(chart);
    const std::vector<chart_polyline> runs = polylines_of(layout, 0);
    ASSERT_EQ(runs.size(), 1U);
    EXPECT_LE(runs[0].points.size(), 4U * static_cast<std::size_t>(layout.frame.width));

    // Starting from the thinned run keeps its colour and width, so the points are all that
    // differs.
    chart_polyline every = runs[0];
    every.points.clear();
    for (const chart_point& point : points) {
        every.points.push_back(*layout.frame.pixel_of(point));
    }
    line_chart_layout all = layout;
    // Both layouts are cut down to a white background and one line, so that axes and texts cannot
    // cover a difference.
    all.items = {chart_fill{0, 0, layout.width, layout.height, white_rgb32}, every};
    line_chart_layout thinned = layout;
    thinned.items = {chart_fill{0, 0, layout.width, layout.height, white_rgb32}, runs[0]};
    EXPECT_EQ(ink_of(draw_line_chart(thinned), white_rgb32),
              ink_of(draw_line_chart(all), white_rgb32));
}

TEST(LineChart, TextsAndTheLegendKeepToTheirPlaces) {
    line_chart chart = small_chart();
    // Far too wide for a picture of 400 pixels, so the title has to be shortened.
    chart.title = std::string(200, 'T');
    // Forty labelled series join the two of small_chart, which gives the 42 legend entries
    // expected below.
    for (int k = 0; k < 40; ++k) {
        chart.series.push_back(
            series_of("method " + std::to_string(k), chart_palette_colour(k), {{1, 0.5}}));
    }
    const line_chart_layout layout = lay_out_line_chart(chart);
    const chart_text& title = std::get<chart_text>(layout.items.back());
    EXPECT_LE(text_width(title.text), layout.width - 20);
    // The three bytes are the UTF-8 form of the ellipsis, so the cut must be marked and must not
    // split that character.
    EXPECT_EQ(title.text.substr(title.text.size() - 3), "\xE2\x80\xA6");
    // The layout lists all entries, even those for which the region has no row.
    EXPECT_EQ(layout.legend.size(), 42U);
    // The legend shows the rows that fit in the region, the last saying how many are left out.
    std::vector<chart_text> texts = items_of<chart_text>(layout);
    const auto more = std::ranges::find_if(
        texts, [](const chart_text& text) { return text.text.find(" more") != std::string::npos; });
    // Ends the test before the iterator is dereferenced below.
    ASSERT_NE(more, texts.end());
    EXPECT_LE(more->at.row, layout.frame.bottom());
}

TEST(LineChart, TheLegendLiesInItsCornerAndMarkerLabelsInsideTheRegion) {
    // left and top say which edges the corner touches; the expected position is worked out from
    // them.
    struct Case {
        legend_corner corner;
        bool left;
        bool top;
    } const cases[] = {
        {legend_corner::top_left, true, true},
        {legend_corner::top_right, false, true},
        {legend_corner::bottom_left, true, false},
        {legend_corner::bottom_right, false, false},
    };
    for (const Case& c : cases) {
        line_chart chart = small_chart();
        chart.legend = c.corner;
        const line_chart_layout layout = lay_out_line_chart(chart);
        const line_chart_frame& frame = layout.frame;
        const std::vector<chart_fill> fills = items_of<chart_fill>(layout);
        ASSERT_EQ(fills.size(), 2U);  // the picture's background, then the legend's
        const chart_fill& legend = fills[1];
        // The legend keeps 8 pixels clear of the edges. With right() at 380 and a width of 90 its
        // left is 381 - 8 - 90 = 283, so its last column is 372 and columns 373 to 380 stay free.
        EXPECT_EQ(legend.left, c.left ? frame.left + 8 : frame.right() + 1 - 8 - legend.width);
        EXPECT_EQ(legend.top, c.top ? frame.top + 8 : frame.bottom() + 1 - 8 - legend.height);
        EXPECT_GT(legend.width, text_width("random"));
    }
    // A marker at the right end has its label on its left, so that it stays in the region.
    line_chart chart = small_chart();
    // 100 is the high end of the x axis, rounded out from 95, so there is no room to the right of
    // the line.
    chart.markers = {{.x = 100, .label = "budget"}};
    const line_chart_layout layout = lay_out_line_chart(chart);
    for (const chart_text& text : items_of<chart_text>(layout)) {
        if (text.text == "budget") {
            EXPECT_EQ(text.anchor, text_anchor::end);
            EXPECT_LE(text.at.column, layout.frame.right());
        }
    }
}

TEST(LineChart, TheSizeIsKeptWithinLimits) {
    line_chart chart = small_chart();
    // Each entry pairs the size asked for with the one expected. Tiny, negative and lowest
    // possible numbers are raised to 160 by 120, and 800 by 500 is kept.
    for (const auto& [asked, width, height] :
         {std::tuple{std::pair{1, 1}, 160, 120},
          std::tuple{std::pair{-5, std::numeric_limits<std::int32_t>::min()}, 160, 120},
          std::tuple{std::pair{800, 500}, 800, 500}}) {
        chart.width = asked.first;
        chart.height = asked.second;
        const line_chart_layout layout = lay_out_line_chart(chart);
        EXPECT_EQ(layout.width, width);
        EXPECT_EQ(layout.height, height);
        const raster_surface picture = draw_line_chart(layout);
        EXPECT_EQ(picture.width(), width);
    }
    // The upper limit is checked on the layout alone, without drawing a picture of that size. The
    // height is still the 500 of the last entry above.
    chart.width = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(lay_out_line_chart(chart).width, 8192);
}

}  // namespace
}  // namespace lumora
