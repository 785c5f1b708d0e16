#include "presentation/plot_composition.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "presentation/colour_map.h"
#include "problem/clumora_doc.h"
#include "test_problems.h"

namespace lumora {
namespace {

using testing::counting_function;
using testing::fixed_path;

constexpr rgb32 white = make_rgb32(255, 255, 255);

using pixel_colours = std::map<std::pair<std::int32_t, std::int32_t>, rgb32>;

// The pixels of surface that are not white, with their colours.
pixel_colours drawn(const raster_surface& surface) {
    // A white pixel drawn by the path would go unnoticed here, which is harmless as long as the
    // path is drawn in red and black.
    pixel_colours result;
    for (std::int32_t y = 0; y < surface.height(); ++y) {
        for (std::int32_t x = 0; x < surface.width(); ++x) {
            if (surface.pixel_at(x, y) != white) {
                result[{x, y}] = surface.pixel_at(x, y);
            }
        }
    }
    return result;
}

// The path of approximations on a white 500 x 500 plot of the rectangle (-2, -2) ... (2, 2).
pixel_colours path_pixels(std::initializer_list<RealVector> approximations) {
    // The approximations are set directly and the method is not run, so the path is exactly the
    // list given.
    fixed_path problem(std::make_unique<dome_function>(2), {-2, -2}, {2, 2}, {});
    testing::set_path(problem.approximations, approximations);
    raster_surface surface(500, 500);
    surface.fill_solid_rect(0, 0, 500, 500, white);
    draw_approximations(surface, problem, view_plot_area);
    return drawn(surface);
}

// The corner (-2, -2) maps to column 0, row 500, one row below the surface. Its marker would cover
// columns -2 to 1 and rows 498 to 501, and clipping leaves the four pixels listed. The corner (2,
// 2) maps to (500, 0) and keeps columns 498 and 499 of rows 0 and 1. In the cases with two points
// the segment runs along column 0 below the plot or along row 0 to its right, so it adds no pixel.
TEST(DrawApproximations, MarkersOnTheCornersShowOnlyTheirVisiblePixels) {
    constexpr rgb32 red = red_rgb32;
    constexpr rgb32 black = black_rgb32;
    const struct {
        const char* label;
        std::initializer_list<RealVector> approximations;
        pixel_colours expected;
    } cases[] = {
        {"start on the first corner",
         {{-2, -2}},
         {{{0, 498}, red}, {{1, 498}, red}, {{0, 499}, red}, {{1, 499}, red}}},
        {"start on the second corner",
         {{2, 2}},
         {{{498, 0}, red}, {{499, 0}, red}, {{498, 1}, red}, {{499, 1}, red}}},
        {"from the second corner to one outside the plot",
         {{2, 2}, {3, 2}},
         {{{498, 0}, red}, {{499, 0}, red}, {{498, 1}, red}, {{499, 1}, red}}},
        {"from outside the plot to the first corner",
         {{-2, -3}, {-2, -2}},
         {{{0, 498}, black}, {{1, 498}, black}, {{0, 499}, black}, {{1, 499}, black}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(path_pixels(c.approximations), c.expected) << c.label;
    }
}

TEST(DrawApproximations, RedMarkerFirstThenEachSegmentAndItsBlackMarker) {
    // (0, 0) maps to (250, 250) and (1, 0) to (375, 250).
    const pixel_colours pixels = path_pixels({{0, 0}, {1, 0}});
    std::size_t red = 0;
    for (const auto& [at, colour] : pixels) {
        red += colour == red_rgb32 ? 1 : 0;
    }
    EXPECT_EQ(red, 14U);  // the segment runs over two of the red marker's 16 pixels
    EXPECT_EQ(pixels.at({249, 249}), red_rgb32);
    EXPECT_EQ(pixels.at({251, 251}), red_rgb32);
    EXPECT_EQ(pixels.at({250, 250}), black_rgb32);
    EXPECT_EQ(pixels.at({251, 250}), black_rgb32);
    EXPECT_EQ(pixels.at({300, 250}), black_rgb32);
    EXPECT_EQ(pixels.at({376, 251}), black_rgb32);  // the last marker's bottom-right pixel
    EXPECT_EQ(pixels.count({377, 250}), 0U);
    EXPECT_EQ(pixels.count({300, 251}), 0U);
    // The red pixels left, then the segment's columns 250 to 372 on row 250, then the full black
    // marker in columns 373 to 376: 14 + 123 + 16 = 153. Columns under the last marker are not
    // counted twice.
    EXPECT_EQ(pixels.size(), 14U + (373 - 250) + 16U);

    // A path back to its start covers the red marker with a black one.
    for (const auto& [at, colour] : path_pixels({{0, 0}, {1, 0}, {0, 0}})) {
        EXPECT_EQ(colour, black_rgb32) << at.first << ", " << at.second;
    }
}

TEST(DrawApproximations, PointsFarOutsideOrNotFiniteAreDrawnWithoutHarm) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Not a number maps to offset 0 (column 0, row 500); infinities saturate.
    const pixel_colours pixels = path_pixels({{nan, nan}, {inf, -inf}, {-1e300, 1e300}, {0, 0}});
    // The start maps to (0, 500), so its marker reaches up into rows 498 and 499.
    EXPECT_EQ(pixels.at({0, 499}), red_rgb32);
    EXPECT_EQ(pixels.at({1, 498}), red_rgb32);
    EXPECT_EQ(pixels.at({251, 251}), black_rgb32);
}

TEST(ComposePlot, ColourMapWithThePathOverIt) {
    fixed_path problem(std::make_unique<dome_function>(2), {-2, -2}, {2, 2}, {{1, 1}});
    problem.start_point = RealVector{0, 0};
    static_cast<void>(problem.run());
    colour_cache cache;
    const raster_surface plot = compose_plot(view_plot_area, cache, problem);
    ASSERT_EQ(plot.width(), 500);
    ASSERT_EQ(plot.height(), 500);
    EXPECT_EQ(plot.pixel_at(249, 249), red_rgb32);    // the start marker
    // The path runs from (250, 250) to (375, 125), one row up for each column, so 50 columns on it
    // passes (300, 200).
    EXPECT_EQ(plot.pixel_at(300, 200), black_rgb32);  // on the segment to (1, 1)
    EXPECT_EQ(plot.pixel_at(0, 0), make_rgb32(255, 0, 0));
    // This pixel is off the path, so it must still have the colour that compose_plot left in the
    // cache.
    EXPECT_EQ(plot.pixel_at(100, 300), cache.colour_at(100, 300));
}

TEST(KeptColourMap, EmptiesTheCacheOnlyWhenTheRevisionMovesOn) {
    fixed_path problem(std::make_unique<dome_function>(2), {-2, -2}, {2, 2}, {{1, 1}});
    kept_colour_map map;
    // for_revision gives access to the kept cache itself, so what is filled here is still there at
    // the next call with the same revision.
    map.for_revision(3).fill(plot_area{0, 0, 2, 2}, problem);
    EXPECT_FALSE(map.for_revision(3).empty());
    EXPECT_TRUE(map.for_revision(4).empty());
    // Filled again so that the last check means something: an already empty cache would pass it
    // whatever the revision.
    map.for_revision(4).fill(plot_area{0, 0, 2, 2}, problem);
    EXPECT_TRUE(map.for_revision(3).empty());  // any other revision, earlier ones too
}

// An objective that may be evaluated on several threads at once and notes each thread that does.
class thread_noting_function final : public function {
  public:
    thread_noting_function() : function(2) {}
    [[nodiscard]] double value(const RealVector& x) const override {
        const std::scoped_lock lock(mutex_);
        threads_.insert(std::this_thread::get_id());
        return x[0];
    }
    [[nodiscard]] bool allows_concurrent_evaluation() const override { return true; }
    [[nodiscard]] std::size_t thread_count() const {
        const std::scoped_lock lock(mutex_);
        return threads_.size();
    }

  private:
    mutable std::mutex mutex_;
    mutable std::set<std::thread::id> threads_;
};

// A plot's map is filled on the threads its size pays for, not on every hardware thread: waking
// more costs more processor time than it saves.
TEST(ComposePlot, FillsTheMapOnTheThreadsItsSizePaysFor) {
    auto noting = std::make_unique<thread_noting_function>();
    const thread_noting_function& f = *noting;
    const fixed_path method(std::move(noting), RealVector{-2, -2}, RealVector{2, 2},
                            std::vector<RealVector>{{0, 0}});
    colour_cache cache;
    static_cast<void>(compose_plot(view_plot_area, cache, record_of(method), plot_options{}));
    EXPECT_GE(f.thread_count(), 1U);
    EXPECT_LE(f.thread_count(), map_thread_count(view_plot_area));
}

TEST(PaintPlot, FollowsTheDocumentAndReusesTheCache) {
    ClumoraDoc doc;
    kept_colour_map cache;
    EXPECT_FALSE(paint_plot(doc, cache, view_plot_area).has_value());  // no run yet

    auto counting = std::make_unique<counting_function>();
    const counting_function& f = *counting;
    const fixed_path method(std::move(counting), RealVector{-2, -2}, RealVector{2, 2},
                            std::vector<RealVector>{});
    doc.set_result({record_of(method)});
    doc.two_dimensional = 0;
    EXPECT_FALSE(paint_plot(doc, cache, view_plot_area).has_value());

    doc.two_dimensional = 1;
    const auto first = paint_plot(doc, cache, view_plot_area);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(f.evaluations, 250'000);

    const auto second = paint_plot(doc, cache, view_plot_area);
    EXPECT_EQ(f.evaluations, 250'000);
    EXPECT_TRUE(std::equal(first->data(), first->data() + 250'000, second->data()));

    // Painting writes nothing of the document: its settings are as they were.
    EXPECT_EQ(doc.settings.map_outdated, 1);
    ++doc.settings.map_revision;  // a commit that changed the problem
    static_cast<void>(paint_plot(doc, cache, view_plot_area));
    EXPECT_EQ(f.evaluations, 500'000);
}

// A zoomed comparison: the further run's path and every end's ring map through the view, as
// the first run's path does, not through the problem's rectangle.
TEST(PaintPlot, AComparisonThroughAViewMapsEveryRunThroughIt) {
    ClumoraDoc doc;
    const auto run_of_path = [] {
        auto run =
            std::make_unique<fixed_path>(std::make_unique<dome_function>(2), RealVector{-2, -2},
                                         RealVector{2, 2}, std::vector<RealVector>{});
        testing::set_path(run->approximations, {{-1.0, -1.0}, {1.0, 1.0}});
        return run;
    };
    std::vector<optimization_run> runs;
    runs.push_back(record_of(*run_of_path()));
    runs.push_back(record_of(*run_of_path()));
    doc.set_result(std::move(runs));
    doc.two_dimensional = 1;
    kept_colour_map cache;
    plot_options options;
    options.view = std::array<RealVector, 2>{RealVector{0.0, 0.0}, RealVector{2.0, 2.0}};
    const auto plot = paint_plot(doc, cache, view_plot_area, options);
    ASSERT_TRUE(plot.has_value());
    const rgb32 blue = compared_path_colour(1);
    const auto blue_near = [&plot, blue](pixel centre) {
        int count = 0;
        for (std::int32_t y = centre.row - 8; y <= centre.row + 8; ++y) {
            for (std::int32_t x = centre.column - 8; x <= centre.column + 8; ++x) {
                count += x >= 0 && y >= 0 && x < 500 && y < 500 && plot->pixel_at(x, y) == blue;
            }
        }
        return count;
    };
    // (1, 1) stands at the view's middle; through the problem's rectangle it would stand at
    // (375, 125).
    EXPECT_EQ(point_to_pixel(view_plot_area, RealVector{1.0, 1.0}, *options.view),
              (pixel{250, 250}));
    EXPECT_GT(blue_near({250, 250}), 0);
    EXPECT_EQ(blue_near({375, 125}), 0);
    // The first run's end is ringed in black there too, over the blue ring.
    EXPECT_EQ(plot->pixel_at(250 + 6, 250), compared_path_colour(0));
}

}  // namespace
}  // namespace lumora
