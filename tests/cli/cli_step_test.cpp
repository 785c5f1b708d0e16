// lumora-cli's --step: the picture of one step of the run, and the options it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "presentation/png_reading.h"
#include "presentation/step_overlay.h"

namespace lumora {
namespace {

using testing::read_file;

// A random search from Rosenbrock's minimiser with every trial drawn from the whole rectangle:
// no trial is better, so the one step draws its 300 trials all over the map.
const std::vector<std::string> scattered_trials = {
    "--example", "rosenbrock", "--method", "random", "--mixture",          "1",
    "--initial", "1 1",        "--seed",   "1",      "--max-unsuccessful", "300"};

std::vector<std::string> with(std::vector<std::string> args, std::vector<std::string> more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(CliStep, ThePictureOfAStepHasInkWhereItsTrialPointsAre) {
    const testing::cli_workspace cli;
    ASSERT_EQ(cli.run(with(scattered_trials, {"--image", "plain.png"})).status, 0);
    ASSERT_EQ(cli.run(with(scattered_trials, {"--image", "step.png", "--step", "1"})).status, 0);
    // Step 1 is the run's last: the path is the whole path, only the step's marks are added.
    const std::optional<raster_surface> plain = testing::read_png(cli.file("plain.png"));
    const std::optional<raster_surface> step = testing::read_png(cli.file("step.png"));
    ASSERT_TRUE(plain && step);
    std::int32_t changed = 0;
    std::int32_t left = 500;
    std::int32_t right = 0;
    std::int32_t top = 500;
    std::int32_t bottom = 0;
    for (std::int32_t y = 0; y < 500; ++y) {
        for (std::int32_t x = 0; x < 500; ++x) {
            if (step->pixel_at(x, y) == plain->pixel_at(x, y)) {
                continue;
            }
            ASSERT_EQ(step->pixel_at(x, y), step_overlay_colour) << x << ", " << y;
            ++changed;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // 256 kept trials of 2 x 2 pixels, some overlapping, and the ring of the step's point.
    EXPECT_GT(changed, 400);
    EXPECT_GT(right - left, 400);
    EXPECT_GT(bottom - top, 400);

    // Step 0, the start: the path is its first element only.
    ASSERT_EQ(cli.run(with(scattered_trials, {"--image", "start.png", "--step", "0"})).status, 0);
    EXPECT_NE(read_file(cli.file("start.png")), read_file(cli.file("step.png")));

    // The figure shows the same step: it differs from the figure of the whole run, and it holds
    // the step's picture.
    ASSERT_EQ(cli.run(with(scattered_trials, {"--figure", "plain-figure.png"})).status, 0);
    ASSERT_EQ(
        cli.run(with(scattered_trials, {"--figure", "step-figure.png", "--step", "1"})).status, 0);
    EXPECT_NE(read_file(cli.file("step-figure.png")), read_file(cli.file("plain-figure.png")));
}

TEST(CliStep, RefusesWhatItCannotDrawAndWritesNothing) {
    const struct {
        const char* label;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"not a number", with(scattered_trials, {"--image", "p.png", "--step", "two"}),
         "--step: expected a whole number from 0 to"},
        {"negative", with(scattered_trials, {"--image", "p.png", "--step", "-1"}),
         "--step: expected a whole number from 0 to"},
        {"no picture", with(scattered_trials, {"--step", "1"}), "--step requires --image"},
        {"beyond the last step", with(scattered_trials, {"--image", "p.png", "--step", "2"}),
         "--step 2 is beyond the run's last step, 1; nothing was written"},
        {"one variable",
         {"--first-corner", "-1", "--second-corner", "1", "--initial", "0", "--image", "p.png",
          "--step", "1"},
         "--step needs a problem of two variables; this one has 1."},
        {"a study", with(scattered_trials, {"--starts", "3", "--image", "p.png", "--step", "1"}),
         "--step is for a single run, not a study."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const testing::cli_workspace cli;
        const testing::cli_run run = cli.run(with(c.args, {"--report", "r.txt"}));
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(cli.files().empty());
    }
}

}  // namespace
}  // namespace lumora
