// lumora-cli's --restart and --image, end to end: the PNG the program writes is compared with
// the plot the view paints for the same document.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/client_point.h"
#include "cli_harness.h"
#include "presentation/colour_map.h"
#include "presentation/path_markers.h"
#include "presentation/plot_composition.h"
#include "presentation/png_export.h"
#include "presentation/png_reading.h"
#include "presentation/restart.h"
#include "presentation/result_figure.h"
#include "presentation/result_figure_parts.h"
#include "presentation/result_picture.h"
#include "problem/clumora_doc.h"

namespace lumora {
namespace {

using testing::read_file;

// What the view shows for the default problem, after the given double-clicks.
raster_surface default_plot(const std::vector<client_point>& clicks) {
    ClumoraDoc doc;
    doc.run_committed_settings();
    for (const client_point& click : clicks) {
        restart_at(doc, view_plot_area, click.x, click.y);
    }
    kept_colour_map cache;
    return *paint_plot(doc, cache, view_plot_area);
}

TEST(CliPlot, ImageOfTheDefaultProblemIsThePlotTheViewShows) {
    const testing::cli_workspace cli;
    const testing::cli_run result = cli.run({"--seed", "1", "--image", "plot.png"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::optional<raster_surface> image = testing::read_png(cli.file("plot.png"));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width(), 500);
    ASSERT_EQ(image->height(), 500);
    EXPECT_TRUE(testing::same_pixels(*image, default_plot({})));

    // The sum of squares is largest at the corner (-2, 2), the top-left pixel's point.
    EXPECT_EQ(image->pixel_at(0, 0), make_rgb32(255, 0, 0));
    // The start point (-1, -1) lies at column 125, row 375: its red marker, where the first
    // segment does not cover it.
    EXPECT_EQ(image->pixel_at(124, 374), red_rgb32);
    EXPECT_EQ(image->pixel_at(126, 376), red_rgb32);
    // The maximum found, the corner (-2, -2): the visible part of its black marker.
    EXPECT_EQ(image->pixel_at(0, 499), black_rgb32);
    EXPECT_EQ(image->pixel_at(1, 498), black_rgb32);
    EXPECT_EQ(cli.files(), (std::vector<std::string>{"plot.png", "results.txt"}));
}

TEST(CliPlot, RestartsApplyInOrderAndTheOutputShowsTheLastRun) {
    const testing::cli_workspace cli;
    // The first and the last click are refused (edge, corner label); the second restarts.
    const testing::cli_run result =
        cli.run({"--seed", "1", "--restart", "0,250", "--restart", "400,100", "--restart", "0,500",
                 "--image", "plot.png", "--trace", "trace.txt"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::optional<raster_surface> image = testing::read_png(cli.file("plot.png"));
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(testing::same_pixels(*image, default_plot({{400, 100}})));
    EXPECT_EQ(image->pixel_at(399, 99), red_rgb32);

    const RealVector start =
        pixel_to_point(view_plot_area, 400, 400, {RealVector{-2, -2}, RealVector{2, 2}});
    std::array<char, 64> first_line{};
    std::snprintf(first_line.data(), first_line.size(), "%.17g %.17g\n", start[0], start[1]);
    const std::string expected(first_line.data());
    EXPECT_EQ(read_file(cli.file("trace.txt")).substr(0, expected.size()), expected);
    EXPECT_NE(read_file(cli.file("results.txt")).find("Extremum at: (2 2 )"), std::string::npos);
}

// --markers rings the path's start and end in the image, as the view's "Mark Start and End"
// does; without it the image is the plot's, byte for byte.
TEST(CliPlot, MarkersRingTheStartAndTheEndOnlyWhenAsked) {
    const testing::cli_workspace cli;
    const testing::cli_run plain = cli.run({"--seed", "1", "--image", "plain.png"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const testing::cli_run marked = cli.run({"--seed", "1", "--image", "marked.png", "--markers"});
    ASSERT_EQ(marked.status, 0) << marked.err;

    const raster_surface plot = default_plot({});
    const std::optional<std::vector<std::uint8_t>> plot_png = encode_png(plot);
    ASSERT_TRUE(plot_png.has_value());
    EXPECT_EQ(read_file(cli.file("plain.png")), std::string(plot_png->begin(), plot_png->end()));

    ClumoraDoc doc;
    doc.run_committed_settings();
    raster_surface with_rings = plot;
    draw_path_ends(with_rings, doc.first_run()->approximations(), view_plot_area,
                   doc.first_run()->problem.rectangle);
    const std::optional<raster_surface> image = testing::read_png(cli.file("marked.png"));
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(testing::same_pixels(*image, with_rings));
    // The start (-1, -1) at pixel (125, 375): its white ring; the end, the corner (-2, -2) at
    // (0, 500): the part of its black ring inside the plot.
    EXPECT_EQ(image->pixel_at(125 + path_marker_radius, 375), white_rgb32);
    EXPECT_EQ(image->pixel_at(125 + path_marker_radius + 1, 375), black_rgb32);
    EXPECT_EQ(image->pixel_at(path_marker_radius, 499), black_rgb32);
    EXPECT_EQ(image->pixel_at(path_marker_radius + 1, 499), white_rgb32);
    // The rings only: every pixel further from both ends is the plot's.
    for (std::int32_t y = 0; y < 500; ++y) {
        for (std::int32_t x = 0; x < 500; ++x) {
            const bool near_an_end = std::hypot(x - 125, y - 375) < path_marker_radius + 2 ||
                                     std::hypot(x, y - 500) < path_marker_radius + 2;
            if (!near_an_end) {
                ASSERT_EQ(image->pixel_at(x, y), plot.pixel_at(x, y)) << x << ", " << y;
            }
        }
    }

    // Without --image there is nothing to mark; the graph and the slice have no rings.
    const testing::cli_run alone = cli.run({"--seed", "1", "--markers"});
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.err.find("--markers requires --image"), std::string::npos) << alone.err;
    const testing::cli_workspace other;
    const testing::cli_run graph = other.run({"--first-corner", "-1", "--second-corner", "1",
                                              "--initial", "0", "--image", "g.png", "--markers"});
    EXPECT_EQ(graph.status, 2);
    EXPECT_NE(graph.err.find("--markers needs a problem of two variables; this one has 1."),
              std::string::npos)
        << graph.err;
    EXPECT_TRUE(other.files().empty());
}

// --image for one variable draws the graph of the function, for three or more the slice through
// the result along x_1 and x_2: each pixel for pixel what the window shows first.
// --view draws the map of the view and goes into a saved document, which --open shows again
// unless --view says otherwise; the map options need a problem of two variables.
TEST(CliPlot, ViewIsKeptInTheDocumentAndNeedsTwoVariables) {
    const testing::cli_workspace cli;
    ASSERT_EQ(cli.run({"--seed", "1", "--view", "0,0,1,1", "--image", "zoom.png", "--save",
                       "zoom.lumora"})
                  .status,
              0);
    EXPECT_NE(read_file(cli.file("zoom.lumora")).find("\"view\""), std::string::npos);
    ASSERT_EQ(cli.run({"--open", "zoom.lumora", "--image", "opened.png"}).status, 0);
    EXPECT_EQ(read_file(cli.file("opened.png")), read_file(cli.file("zoom.png")));
    ASSERT_EQ(cli.run({"--seed", "1", "--image", "whole.png"}).status, 0);
    ASSERT_EQ(
        cli.run({"--open", "zoom.lumora", "--view", "-2,-2,2,2", "--image", "given.png"}).status,
        0);
    EXPECT_EQ(read_file(cli.file("given.png")), read_file(cli.file("whole.png")));
    EXPECT_NE(read_file(cli.file("zoom.png")), read_file(cli.file("whole.png")));

    for (const char* option : {"--contours", "--log-colours"}) {
        const testing::cli_workspace other;
        const testing::cli_run graph = other.run({"--first-corner", "-1", "--second-corner", "1",
                                                  "--initial", "0", "--image", "g.png", option});
        EXPECT_EQ(graph.status, 2) << option;
        EXPECT_NE(graph.err.find(std::string(option) +
                                 " needs a problem of two variables; this one has 1."),
                  std::string::npos)
            << graph.err;
    }
    const testing::cli_workspace other;
    const testing::cli_run slice =
        other.run({"--first-corner", "-1 -1 -1", "--second-corner", "1 1 1", "--initial", "0 0 0",
                   "--view", "0,0,1,1", "--image", "s.png"});
    EXPECT_EQ(slice.status, 2);
    EXPECT_NE(slice.err.find("--view needs a problem of two variables; this one has 3."),
              std::string::npos)
        << slice.err;
}

TEST(CliPlot, ImageOfOneOrOfThreeVariablesIsTheGraphOrTheSliceTheViewShows) {
    const struct {
        const char* label;
        const char* first;
        const char* second;
        const char* initial;
        const char* formula;
        picture_kind kind;
    } cases[] = {
        {"one variable", "-2", "3", "-1", "x^3-2*x", picture_kind::graph},
        {"a pole", "-1", "1", "-0.5", "1/x", picture_kind::graph},
        {"three variables", "-2 -2 -2", "2 2 2", "-1 -1 -1", "x_1*x_2-x_3^2", picture_kind::slice},
    };
    for (const auto& c : cases) {
        const testing::cli_workspace cli;
        const testing::cli_run result =
            cli.run({"--seed", "1", "--first-corner", c.first, "--second-corner", c.second,
                     "--initial", c.initial, "--formula", c.formula, "--image", "plot.png"});
        ASSERT_EQ(result.status, 0) << c.label << result.err;
        const std::optional<raster_surface> image = testing::read_png(cli.file("plot.png"));
        ASSERT_TRUE(image.has_value()) << c.label;

        ClumoraDoc doc;
        doc.settings.commit_settings(c.first, c.second, c.initial, c.formula);
        doc.run_committed_settings();
        kept_pictures kept;
        const std::optional<result_picture> shown = paint_result_picture(doc, kept, view_plot_area);
        ASSERT_TRUE(shown.has_value()) << c.label;
        EXPECT_EQ(shown->kind, c.kind) << c.label;
        EXPECT_TRUE(testing::same_pixels(*image, shown->image)) << c.label;
        EXPECT_EQ(cli.files(), (std::vector<std::string>{"plot.png", "results.txt"})) << c.label;
    }
}

// The figure of the graph and of the slice is the layout of their picture, frame, legend and
// title, drawn: the one the window's Save Figure As draws of the same result.
TEST(CliPlot, FigureOfOneOrOfThreeVariablesIsTheLaidOutPicture) {
    const struct {
        const char* label;
        const char* first;
        const char* second;
        const char* initial;
        const char* formula;
        bool legend;
    } cases[] = {
        {"one variable", "-2", "3", "-1", "x^3-2*x", false},
        {"three variables", "-2 -2 -2", "2 2 2", "-1 -1 -1", "x_1*x_2-x_3^2", true},
    };
    for (const auto& c : cases) {
        const testing::cli_workspace cli;
        const testing::cli_run result =
            cli.run({"--seed", "1", "--first-corner", c.first, "--second-corner", c.second,
                     "--initial", c.initial, "--formula", c.formula, "--figure", "figure.png"});
        ASSERT_EQ(result.status, 0) << c.label << result.err;
        const std::optional<raster_surface> image = testing::read_png(cli.file("figure.png"));
        ASSERT_TRUE(image.has_value()) << c.label;

        ClumoraDoc doc;
        doc.settings.commit_settings(c.first, c.second, c.initial, c.formula);
        doc.run_committed_settings();
        kept_pictures kept;
        std::optional<figure_parts> parts = result_figure_parts(doc, kept, view_plot_area);
        ASSERT_TRUE(parts.has_value()) << c.label;
        EXPECT_EQ(parts->legend.has_value(), c.legend) << c.label;
        EXPECT_EQ(!parts->title.empty(), c.legend) << c.label;
        const figure_layout layout = lay_out_figure(std::move(*parts));
        EXPECT_TRUE(testing::same_pixels(*image, draw_figure(layout))) << c.label;
        EXPECT_EQ(cli.files(), (std::vector<std::string>{"figure.png", "results.txt"})) << c.label;
    }
}

// The figure of a comparison with contours holds the picture of --image, pixel for pixel, with
// the key of the runs; as SVG it holds the same picture embedded, and the texts.
TEST(CliPlot, FigureOfAComparisonHoldsThePictureAndTheKey) {
    const testing::cli_workspace cli;
    const std::vector<std::string> common = {"--function", "2",       "--method", "cauchy,newton",
                                             "--contours", "--image", "plot.png"};
    std::vector<std::string> png_run = common;
    png_run.insert(png_run.end(), {"--figure", "figure.PNG"});
    const testing::cli_run result = cli.run(png_run);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::optional<raster_surface> picture = testing::read_png(cli.file("plot.png"));
    const std::optional<raster_surface> figure = testing::read_png(cli.file("figure.PNG"));
    ASSERT_TRUE(picture.has_value() && figure.has_value());
    ASSERT_GT(figure->width(), 600);
    // The picture's top-left pixel is where its first row is found whole.
    std::optional<std::pair<std::int32_t, std::int32_t>> at;
    for (std::int32_t top = 0; top + 500 <= figure->height() && !at; ++top) {
        for (std::int32_t left = 0; left + 500 <= figure->width() && !at; ++left) {
            bool row = true;
            for (std::int32_t x = 0; x < 500 && row; ++x) {
                row = figure->pixel_at(left + x, top) == picture->pixel_at(x, 0);
            }
            if (row) {
                at = {left, top};
            }
        }
    }
    ASSERT_TRUE(at.has_value());
    raster_surface placed(500, 500);
    for (std::int32_t y = 0; y < 500; ++y) {
        for (std::int32_t x = 0; x < 500; ++x) {
            placed.set_pixel(x, y, figure->pixel_at(at->first + x, at->second + y));
        }
    }
    EXPECT_TRUE(testing::same_pixels(placed, *picture));
    // The key's swatch of the second run, blue, right of the picture.
    bool blue = false;
    for (std::int32_t y = 0; y < figure->height() && !blue; ++y) {
        for (std::int32_t x = at->first + 500; x < figure->width() && !blue; ++x) {
            blue = figure->pixel_at(x, y) == compared_path_colour(1);
        }
    }
    EXPECT_TRUE(blue);

    std::vector<std::string> svg_run = common;
    svg_run.insert(svg_run.end(), {"--figure", "figure.svg"});
    ASSERT_EQ(cli.run(svg_run).status, 0);
    const std::string svg = testing::read_file(cli.file("figure.svg"));
    EXPECT_NE(svg.find("<image"), std::string::npos);
    EXPECT_NE(svg.find("data:image/png;base64,"), std::string::npos);
    for (const char* text : {"cauchy: ", "newton: ", "Colours: values from", ">x_1<", ">x_2<"}) {
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace lumora
