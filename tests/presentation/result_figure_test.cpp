#include "presentation/result_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "presentation/png_export.h"
#include "presentation/raster_text.h"
#include "presentation/result_figure_files.h"

namespace lumora {
namespace {

constexpr rgb32 picture_colour = make_rgb32(10, 200, 30);
constexpr rgb32 high_colour = make_rgb32(255, 0, 0);
constexpr rgb32 low_colour = make_rgb32(0, 0, 255);
constexpr rgb32 second_run_colour = make_rgb32(0, 0, 255);

// A picture of 100 x 80 pixels over [0, 1] x [0, 2], two colour levels, two compared runs.
figure_parts small_figure() {
    figure_parts parts;
    parts.picture = raster_surface(100, 80);
    parts.picture.fill_solid_rect(0, 0, 100, 80, picture_colour);
    parts.frame = {{RealVector{0.0, 0.0}, RealVector{1.0, 2.0}}, "x_1", "x_2"};
    colour_legend legend;
    legend.levels = {{high_colour, 1.0, 2.0, false}, {low_colour, 0.0, 1.0, true}};
    legend.smallest = 0.0;
    legend.largest = 2.0;
    parts.legend = legend;
    parts.key = {{black_rgb32, "cauchy: 0.5, 40 evaluations"},
                 {second_run_colour, "newton: 0.25, 9 evaluations"}};
    return parts;
}

std::vector<std::string> texts_of(const figure_layout& layout) {
    std::vector<std::string> texts;
    for (const chart_item& item : layout.items) {
        if (const auto* text = std::get_if<chart_text>(&item)) {
            texts.push_back(text->text);
        }
    }
    return texts;
}

bool has_text(const figure_layout& layout, const std::string& wanted) {
    return std::ranges::any_of(texts_of(layout),
                               [&wanted](const std::string& text) { return text == wanted; });
}

TEST(ResultFigure, LaysOutThePictureTheTicksTheLegendAndTheKey) {
    const figure_layout layout = lay_out_figure(small_figure());
    // Left of the picture: the margin, the upward name, the widest label, the ticks, the line.
    std::int32_t widest = 0;
    for (const figure_tick& tick : layout.upward) {
        widest = std::max(widest, text_width(tick.label));
    }
    EXPECT_EQ(widest, text_width("0"));
    EXPECT_EQ(layout.picture_left, 10 + 13 + 4 + widest + 4 + 4 + 1);
    // Above it half a line of the font, where the top label is centred on the edge.
    EXPECT_EQ(layout.picture_top, 10 + 6);
    EXPECT_EQ(layout.picture.width(), 100);
    EXPECT_EQ(layout.picture.height(), 80);

    // Each tick stands on the pixel whose sample is its value.
    ASSERT_GE(layout.across.size(), 2U);
    EXPECT_EQ(layout.across.front(), (figure_tick{0, "0"}));
    EXPECT_EQ(layout.across.back(), (figure_tick{99, "1"}));
    ASSERT_GE(layout.upward.size(), 2U);
    EXPECT_EQ(layout.upward.front(), (figure_tick{80, "0"}));
    EXPECT_EQ(layout.upward.back(), (figure_tick{0, "2"}));
    for (const figure_tick& tick : layout.across) {
        EXPECT_TRUE(has_text(layout, tick.label)) << tick.label;
    }

    EXPECT_EQ(layout.legend_borders, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_TRUE(has_text(layout, "Colours: values from 0 to 2"));
    EXPECT_TRUE(has_text(layout, "holds 0"));
    EXPECT_EQ(layout.key, (std::vector<std::string>{"cauchy: 0.5, 40 evaluations",
                                                    "newton: 0.25, 9 evaluations"}));
    EXPECT_TRUE(has_text(layout, "x_1"));
    EXPECT_TRUE(has_text(layout, "x_2"));
    // Everything lies within the figure, the margin kept at the right and the bottom.
    EXPECT_GT(layout.width, layout.picture_left + 100 + text_width("newton: 0.25, 9 evaluations"));
    EXPECT_GT(layout.height, layout.picture_top + 80);
}

TEST(ResultFigure, TheTitleStandsAboveThePictureInLinesOfItsWidth) {
    figure_parts parts = small_figure();
    // "slice through the result," is 150 pixels wide: each piece needs a line of its own
    // beside the picture's 100, save the two short ones, which share one.
    parts.title = {"slice through the result,", "x_3 = 1,", "x_4 = 2"};
    const figure_layout layout = lay_out_figure(std::move(parts));
    EXPECT_TRUE(has_text(layout, "slice through the result,"));
    EXPECT_TRUE(has_text(layout, "x_3 = 1, x_4 = 2"));
    EXPECT_EQ(layout.picture_top, 10 + 2 * 15 + 4 + 6);
}

TEST(ResultFigure, AFigureWithoutLegendOrKeyHasOnlyItsAxes) {
    figure_parts parts = small_figure();
    parts.legend.reset();
    parts.key.clear();
    const figure_layout layout = lay_out_figure(std::move(parts));
    EXPECT_TRUE(layout.legend_borders.empty());
    EXPECT_TRUE(layout.key.empty());
    for (const std::string& text : texts_of(layout)) {
        EXPECT_EQ(text.find("Colours"), std::string::npos);
    }
    // Nothing right of the picture but the last across label's reach and the margin.
    EXPECT_LE(layout.width, layout.picture_left + 100 + 10 + 1);
}

bool inked(const raster_surface& figure, std::int32_t left, std::int32_t top, std::int32_t right,
           std::int32_t bottom, rgb32 colour) {
    for (std::int32_t y = top; y < bottom; ++y) {
        for (std::int32_t x = left; x < right; ++x) {
            if (figure.pixel_at(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

TEST(ResultFigure, ThePictureIsPlacedUnchangedAndTheGuidesAreInkedAroundIt) {
    const figure_layout layout = lay_out_figure(small_figure());
    const raster_surface figure = draw_figure(layout);
    ASSERT_EQ(figure.width(), layout.width);
    ASSERT_EQ(figure.height(), layout.height);
    for (std::int32_t y = 0; y < 80; ++y) {
        for (std::int32_t x = 0; x < 100; ++x) {
            ASSERT_EQ(figure.pixel_at(layout.picture_left + x, layout.picture_top + y),
                      picture_colour);
        }
    }
    const std::int32_t left = layout.picture_left;
    const std::int32_t top = layout.picture_top;
    // The upward axis and its labels left of the picture, the across axis below it.
    EXPECT_TRUE(inked(figure, 0, top, left, top + 80, black_rgb32));
    EXPECT_TRUE(inked(figure, left, top + 80, left + 100, layout.height, black_rgb32));
    // The legend's bar and the key's swatches right of it.
    EXPECT_TRUE(inked(figure, left + 100, 0, layout.width, layout.height, high_colour));
    EXPECT_TRUE(inked(figure, left + 100, 0, layout.width, layout.height, low_colour));
    EXPECT_TRUE(inked(figure, left + 100, top + 60, layout.width, layout.height, black_rgb32));
    // The margin stays white.
    EXPECT_FALSE(inked(figure, 0, 0, layout.width, 3, black_rgb32));
    EXPECT_EQ(figure.pixel_at(layout.width - 1, layout.height - 1), white_rgb32);
}

// Arranged for the window, which writes its corner labels and a slice's title around the
// picture: the same ticks and texts, the top label within the picture's rows, the across axis
// moved down by the drop, the legend and the key below it from the picture's left edge, nothing
// right of the picture above the axis. Without a drop the across axis lies where the figure has it.
TEST(ResultFigure, ArrangedForTheWindowTheGuidesStandLeftOfAndBelowThePicture) {
    const figure_layout figure = lay_out_figure(small_figure());
    for (const std::int32_t drop : {0, 15, 47}) {
        const figure_layout layout = lay_out_window_guides(small_figure(), drop);
        EXPECT_EQ(layout.picture_left, figure.picture_left);
        EXPECT_EQ(layout.across, figure.across);
        EXPECT_EQ(layout.upward, figure.upward);
        EXPECT_EQ(layout.key, figure.key);
        EXPECT_EQ(layout.legend_borders, figure.legend_borders);
        const raster_surface drawn = draw_figure(layout);
        const std::int32_t left = layout.picture_left;
        const std::int32_t top = layout.picture_top;
        const std::int32_t bottom = top + 80;
        // Nothing above the picture's top row, nothing right of it down to the dropped axis.
        EXPECT_FALSE(inked(drawn, 0, 0, layout.width, top, black_rgb32)) << drop;
        EXPECT_FALSE(inked(drawn, left + 100, 0, layout.width, bottom + drop, black_rgb32)) << drop;
        // Between the picture and the dropped axis, under the picture, the window's texts go.
        EXPECT_FALSE(inked(drawn, left, bottom, left + 100, bottom + drop, black_rgb32)) << drop;
        for (std::int32_t x = left - 1; x < left + 100; ++x) {
            ASSERT_EQ(drawn.pixel_at(x, bottom + drop), black_rgb32) << drop << " " << x;
        }
        // The across axis's ticks and labels as the figure's, the legend and key below them.
        const std::int32_t axis_rows = 4 + 2 + 15 + 13;
        for (std::int32_t y = 0; y < axis_rows; ++y) {
            for (std::int32_t x = left - 1; x < left + 100; ++x) {
                ASSERT_EQ(drawn.pixel_at(x, bottom + drop + y),
                          draw_figure(figure).pixel_at(x, figure.picture_top + 80 + y))
                    << drop << " " << x << ", " << y;
            }
        }
        const std::int32_t below_axis = bottom + drop + axis_rows;
        EXPECT_TRUE(inked(drawn, left, below_axis, left + 100, layout.height, high_colour));
        EXPECT_TRUE(inked(drawn, left, below_axis, left + 100, layout.height, low_colour));
        EXPECT_TRUE(inked(drawn, left, below_axis, left + 100, layout.height, second_run_colour));
    }
}

TEST(ResultFigure, TheSvgHoldsTheTextsAndThePictureAsAnEmbeddedPng) {
    const figure_layout layout = lay_out_figure(small_figure());
    const std::optional<std::string> svg = figure_svg(layout);
    ASSERT_TRUE(svg.has_value());
    const std::optional<std::vector<std::uint8_t>> png = encode_png(layout.picture);
    ASSERT_TRUE(png.has_value());
    EXPECT_NE(svg->find("href=\"data:image/png;base64," + base64_of(*png) + "\""),
              std::string::npos);
    EXPECT_NE(svg->find("x=\"" + std::to_string(layout.picture_left) + "\" y=\"" +
                        std::to_string(layout.picture_top) + "\" width=\"100\" height=\"80\""),
              std::string::npos);
    for (const std::string& text :
         {std::string("Colours: values from 0 to 2"), std::string(">x_1<"),
          std::string("newton: 0.25, 9 evaluations"), std::string(">holds 0<")}) {
        EXPECT_NE(svg->find(text), std::string::npos) << text;
    }
    EXPECT_EQ(svg->find("<svg"), svg->find('\n') + 1);
}

TEST(ResultFigure, Base64FollowsTheStandardsExamples) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="},
                          {"fooba", "Zm9vYmE="},
                          {"foobar", "Zm9vYmFy"},
                          {"\xff\xfe", "//4="}};
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(base64_of(bytes), c.text) << c.bytes;
    }
}

// The frame a figure's layers, axes and pointer map through: the picture's place in the
// figure, and the map's own sampling (pixel_to_point, point_to_pixel) moved there.
TEST(ResultFigure, ItsFrameMapsTheFiguresPixelsAsTheMapSamplesThem) {
    const figure_layout layout = lay_out_figure(small_figure());
    const figure_frame& frame = layout.frame;
    EXPECT_EQ(frame.picture.left, layout.picture_left);
    EXPECT_EQ(frame.picture.top, layout.picture_top);
    EXPECT_EQ(frame.picture.width(), 100);
    EXPECT_EQ(frame.picture.height(), 80);
    EXPECT_EQ(frame.across_name, "x_1");
    EXPECT_EQ(frame.up_name, "x_2");
    const plot_area picture{0, 0, 100, 80};
    const std::array<RealVector, 2> corners{RealVector{0.0, 0.0}, RealVector{1.0, 2.0}};
    struct Case {
        std::int32_t column;  // of the picture
        std::int32_t row;
        bool on_picture;
    };
    for (const Case c : {Case{0, 0, true}, Case{99, 79, true}, Case{37, 12, true},
                         Case{100, 40, false}, Case{-1, 40, false}, Case{50, 80, false}}) {
        const pixel scene{layout.picture_left + c.column, layout.picture_top + c.row};
        EXPECT_EQ(frame.contains(scene), c.on_picture) << c.column << ", " << c.row;
        const std::array<double, 2> point = frame.map_scene_to_logical(scene);
        const RealVector sample = pixel_to_point(picture, c.column, 80 - c.row, corners);
        EXPECT_EQ(point[0], sample[0]);
        EXPECT_EQ(point[1], sample[1]);
        const pixel back = point_to_pixel(picture, sample, corners);
        EXPECT_EQ(frame.map_logical_to_scene(point),
                  (pixel{layout.picture_left + back.column, layout.picture_top + back.row}));
    }
    // Seen from the picture's top-left pixel, the frame's picture stands at the origin.
    const figure_frame seen = frame.seen_from({layout.picture_left, layout.picture_top});
    EXPECT_EQ(seen.picture.left, 0);
    EXPECT_EQ(seen.picture.bottom, 80);
    EXPECT_EQ(seen.map_scene_to_logical({37, 12}),
              frame.map_scene_to_logical({layout.picture_left + 37, layout.picture_top + 12}));
}

}  // namespace
}  // namespace lumora
