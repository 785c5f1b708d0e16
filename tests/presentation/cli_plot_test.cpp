// lumora-cli's --restart and --image, end to end: the program is run as a user would, and
// its PNG is compared with the plot the view paints for the same document.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/plot_options.h"
#include "png_reading.h"
#include "presentation/colour_map.h"
#include "presentation/plot_composition.h"
#include "presentation/restart.h"
#include "problem/clumora_doc.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream stream(path);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Runs lumora-cli with args in a directory of its own.
class LumoraCli : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("lumora_cli_plot_" + std::string(test->name()) + "_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The exit status; standard error is kept for err().
    int run(const std::vector<std::string>& args) {
        std::string command = "cd '" + dir_.string() + "' && '" LUMORA_CLI_PATH "'";
        for (const std::string& arg : args) {
            command += " '" + arg + "'";
        }
        command += " > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    [[nodiscard]] std::string err() const { return read_text(dir_ / "err.txt"); }
    [[nodiscard]] fs::path file(const char* name) const { return dir_ / name; }

  private:
    fs::path dir_;
};

// What the view shows for the default problem, after the given double-clicks.
raster_surface default_plot(const std::vector<client_point>& clicks) {
    ClumoraDoc doc;
    doc.run_committed_settings();
    for (const client_point& click : clicks) {
        restart_at(doc, view_plot_area, click.x, click.y);
    }
    colour_cache cache;
    return *paint_plot(doc, cache, view_plot_area);
}

TEST_F(LumoraCli, ImageOfTheDefaultProblemIsThePlotTheViewShows) {
    ASSERT_EQ(run({"--seed", "1", "--image", "plot.png"}), 0) << err();
    const std::optional<raster_surface> image = testing::read_png(file("plot.png"));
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
    EXPECT_TRUE(fs::exists(file("results.txt")));
}

TEST_F(LumoraCli, RestartsApplyInOrderAndTheOutputShowsTheLastRun) {
    // The first and the last click are refused (edge, corner label); the second restarts.
    ASSERT_EQ(run({"--seed", "1", "--restart", "0,250", "--restart", "400,100", "--restart",
                   "0,500", "--image", "plot.png", "--trace", "trace.txt"}),
              0)
        << err();
    const std::optional<raster_surface> image = testing::read_png(file("plot.png"));
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(testing::same_pixels(*image, default_plot({{400, 100}})));
    EXPECT_EQ(image->pixel_at(399, 99), red_rgb32);

    const RealVector start =
        pixel_to_point(view_plot_area, 400, 400, {RealVector{-2, -2}, RealVector{2, 2}});
    char first_line[64];
    std::snprintf(first_line, sizeof first_line, "%.17g %.17g\n", start[0], start[1]);
    EXPECT_EQ(read_text(file("trace.txt")).substr(0, std::string(first_line).size()), first_line);
    EXPECT_NE(read_text(file("results.txt")).find("Extremum at: (2 2 )"), std::string::npos);
}

TEST_F(LumoraCli, ImageNeedsTwoVariablesAndWritesNothingOtherwise) {
    EXPECT_EQ(run({"--first-corner", "-1 -1 -1", "--second-corner", "1 1 1", "--initial", "0 0 0",
                   "--image", "plot.png", "--trace", "trace.txt", "--report", "report.txt"}),
              2);
    EXPECT_EQ(err(), "lumora-cli: --image needs a problem of two variables; this one has 3.\n");
    for (const char* name : {"plot.png", "trace.txt", "report.txt"}) {
        EXPECT_FALSE(fs::exists(file(name))) << name;
    }
}

TEST_F(LumoraCli, RejectsBadRestartsAndAnUnwritableImage) {
    EXPECT_EQ(run({"--restart", "250;250"}), 2);
    EXPECT_EQ(err(),
              "lumora-cli: --restart \"250;250\" is not a client position X,Y of two "
              "whole numbers.\n");
    EXPECT_FALSE(fs::exists(file("results.txt")));

    EXPECT_EQ(run({"--image", "no-such-directory/plot.png", "--trace", "trace.txt"}), 2);
    EXPECT_EQ(err(), "lumora-cli: cannot write the image file \"no-such-directory/plot.png\".\n");
    EXPECT_FALSE(fs::exists(file("trace.txt")));
    EXPECT_FALSE(fs::exists(file("results.txt")));
}

TEST(ParseClientPoint, TwoWholeNumbersAndAComma) {
    const struct {
        const char* text;
        std::optional<client_point> expected;
    } cases[] = {
        {"250,250", client_point{250, 250}},
        {"-3,0", client_point{-3, 0}},
        {"2147483647,-2147483648", client_point{2147483647, -2147483648}},
        {"2147483648,0", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1,", std::nullopt},
        {",2", std::nullopt},
        {" 1,2", std::nullopt},
        {"+1,2", std::nullopt},
        {"1.5,2", std::nullopt},
        {"12", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_client_point(c.text), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace lumora
