/*
 * Checks how a chart's name picks PNG or SVG, that a written file matches the drawing of the same
 * layout, and what a refused or failed write leaves on disk. One demo chart feeds the writing
 * tests. The expected results are computed on the spot by laying out that chart and drawing it or
 * turning it into SVG, so no reference pictures are stored. The tests that write files work in a
 * temporary directory of their own.
 */
#include "cli/chart_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "helpers/temporary_directory.h"
#include "presentation/line_chart_drawing.h"
#include "presentation/line_chart_layout.h"
#include "presentation/png_reading.h"

namespace lumora {
namespace {

// The x values are all above zero, as a logarithmic axis needs. The x limits are left open while y
// is fixed to 0 to 1, and the marker at 10000 lies beyond the last step at 9000.
line_chart demo_chart() {
    line_chart chart;
    chart.title = "Runtime distribution";
    chart.x_axis = {"evaluations", axis_scale::log10, std::nullopt, std::nullopt};
    chart.y_axis = {"share of targets reached", axis_scale::linear, 0.0, 1.0};
    chart.series.push_back({"cauchy",
                            chart_palette_colour(0),
                            series_shape::steps,
                            {{1, 0}, {30, 0.4}, {500, 0.8}, {9000, 0.9}},
                            {{{1, 0}, {20, 0.5}, {400, 1}}}});
    chart.markers.push_back({.x = 1e4, .label = "budget"});
    return chart;
}

std::string contents_of(const std::filesystem::path& path) {
    // Binary mode keeps line ends as they are on disk, so the comparison is byte for byte. A file
    // that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ChartFile, TheExtensionChoosesTheFormatInAnyCase) {
    // Only the last extension of the file name itself counts: "figure.svg.png" is PNG, while
    // "dir.svg/chart" and a bare "png" have none.
    struct Case {
        const char* path;
        std::optional<chart_format> format;
    } const cases[] = {
        {"ecdf.png", chart_format::png}, {"out/ECDF.PNG", chart_format::png},
        {"a.b.Svg", chart_format::svg},  {"figure.svg.png", chart_format::png},
        {"ecdf", std::nullopt},          {"ecdf.jpg", std::nullopt},
        {"ecdf.png.txt", std::nullopt},  {"png", std::nullopt},
        {"dir.svg/chart", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chart_format_of(c.path), c.format) << c.path;
        // The two functions must agree: there is a message exactly when there is no format.
        EXPECT_EQ(chart_name_problem(c.path).has_value(), !c.format.has_value()) << c.path;
    }
    EXPECT_EQ(chart_name_problem("ecdf.jpg"),
              "a chart is written as PNG or SVG: the name must end in .png or .svg");
}

TEST(ChartFile, WritesThePictureOrTheDocumentOfTheSameLayout) {
    const testing::temporary_directory directory;
    const line_chart chart = demo_chart();
    const line_chart_layout layout = lay_out_line_chart(chart);

    const std::filesystem::path png = directory.path() / "ecdf.PNG";
    // An empty optional means success; otherwise it holds the reason for the failure.
    ASSERT_EQ(write_chart(chart, png.string()), std::nullopt);
    const std::optional<raster_surface> picture = testing::read_png(png);
    ASSERT_TRUE(picture.has_value());
    // The PNG is compared by its decoded pixels, whereas the SVG below is compared as text.
    EXPECT_TRUE(testing::same_pixels(*picture, draw_line_chart(layout)));

    const std::filesystem::path svg = directory.path() / "ecdf.svg";
    ASSERT_EQ(write_chart(chart, svg.string()), std::nullopt);
    EXPECT_EQ(contents_of(svg), line_chart_svg(layout));

    std::ostringstream stream;
    write_chart_contents(stream, chart, chart_format::svg);
    EXPECT_EQ(stream.str(), line_chart_svg(layout));
}

TEST(ChartFile, AFileThatCannotBeWrittenKeepsItsOldContentsAndLeavesNothingBehind) {
    const testing::temporary_directory directory;
    const std::filesystem::path old_file = directory.path() / "ecdf.jpg";
    // The unnamed stream is closed at the end of this statement, so "old" is on disk before
    // write_chart runs.
    std::ofstream(old_file) << "old";
    EXPECT_EQ(write_chart(demo_chart(), old_file.string()),
              "a chart is written as PNG or SVG: the name must end in .png or .svg");
    EXPECT_EQ(contents_of(old_file), "old");

    const std::filesystem::path missing = directory.path() / "no such directory" / "ecdf.png";
    const std::optional<std::string> reason = write_chart(demo_chart(), missing.string());
    ASSERT_TRUE(reason.has_value());
    // Only the presence of a reason is checked, not its wording.
    EXPECT_FALSE(reason->empty());
    // The one entry is the old ecdf.jpg. A temporary file left over, or the missing directory
    // having been created, would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()),
                            std::filesystem::directory_iterator()),
              1);

    // An existing chart is replaced whole.
    const std::filesystem::path replaced = directory.path() / "ecdf.svg";
    std::ofstream(replaced) << "old";
    ASSERT_EQ(write_chart(demo_chart(), replaced.string()), std::nullopt);
    EXPECT_EQ(contents_of(replaced), line_chart_svg(lay_out_line_chart(demo_chart())));
    // Now ecdf.jpg and ecdf.svg, with no temporary file beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()),
                            std::filesystem::directory_iterator()),
              2);
}

}  // namespace
}  // namespace lumora
