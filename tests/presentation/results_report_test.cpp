/*
 * Checks the text that a finished run is reported in: the form of a vector, the six-line report on
 * a stream or in a file, and the seven placed lines of the results block. run_to makes a run that
 * ends at a chosen point, record_of turns it into a record, and the writers take the extremum from
 * the last approximation and evaluate the objective there themselves. The expected values can thus
 * be worked out by hand from the end point.
 */
#include "presentation/results_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "helpers/temporary_directory.h"
#include "numeric/objective_functions.h"

namespace lumora {
namespace {

// A method whose one step goes to a fixed point, so that a run leaves the approximations
// (start, end).
class one_step_method final : public optimization {
  public:
    one_step_method(std::unique_ptr<function> f, const RealVector& c0, const RealVector& c1,
                    const RealVector& start, RealVector end)
        : optimization(std::move(f), c0, c1, start, true), end_(std::move(end)) {}
    RealVector next_approximation(const RealVector& /*x*/) override { return end_; }
    // False from the start, yet the step to end_ is still made, as the reports below show by
    // naming it as the extremum.
    bool should_continue() override { return false; }

  private:
    RealVector end_;
};

// The sum of squares, counting its evaluations.
class counting_dome final : public function {
  public:
    explicit counting_dome(std::int32_t n) : function(n) { name = "|x|^2"; }
    // Sums over the elements of x, not over the n of the constructor: (0, 0.5, 1) gives 0 + 0.25 +
    // 1 = 1.25.
    double value(const RealVector& x) const override {
        ++evaluations;
        double sum = 0;
        for (const double c : x) {
            sum += c * c;
        }
        return sum;
    }
    // Mutable because value() is const and still has to count.
    mutable int evaluations = 0;
};

// c0 serves as the start point too. The method is returned and not its record, so that a test can
// reach the objective and its count.
std::unique_ptr<one_step_method> run_to(const RealVector& c0, const RealVector& c1,
                                        const RealVector& end) {
    auto method =
        std::make_unique<one_step_method>(std::make_unique<counting_dome>(2), c0, c1, c0, end);
    (void)method->run();
    return method;
}

TEST(WriteVector, ParenthesesAndABlankAfterEachElement) {
    // Numbers take the stream's default form of six significant digits. 999999.6 rounds to seven
    // figures and turns into 1e+06, while 999999.4 stays 999999; 0.0001 is the smallest power of
    // ten still written plainly. Negative zero keeps its sign.
    const struct {
        RealVector v;
        const char* text;
    } cases[] = {
        {{}, "()"},
        {{-2}, "(-2 )"},
        {{-2, 2}, "(-2 2 )"},
        {{1, 2, 3, 4, 5}, "(1 2 3 4 5 )"},
        {{0.1234567, 1234567}, "(0.123457 1.23457e+06 )"},
        {{0.0001, 0.00001234}, "(0.0001 1.234e-05 )"},
        {{999999.4, 999999.6}, "(999999 1e+06 )"},
        {{-0.0, 1e300}, "(-0 1e+300 )"},
    };
    for (const auto& c : cases) {
        std::ostringstream stream;
        // The bar makes the end of the text visible and shows that write_vector returns the stream
        // for chaining.
        write_vector(stream, c.v) << "|";
        EXPECT_EQ(stream.str(), std::string(c.text) + "|");
    }
}

TEST(ResultsReport, SixLinesFromTheLastApproximation) {
    const auto result = run_to({-2, -2}, {2, 2}, {1.5, -0.25});
    std::ostringstream report;
    write_results_report(report, record_of(*result));
    // 1.5 * 1.5 + 0.25 * 0.25 = 2.3125. The second corner is indented by 17 blanks, the length of
    // "Hyper rectangle: ", so that the corners stand under each other.
    EXPECT_EQ(report.str(),
              "Results:\n"
              "Function name: |x|^2\n"
              "Hyper rectangle: (-2 -2 )\n"
              "                 (2 2 )\n"
              "Extremum at: (1.5 -0.25 )\n"
              "Function value: 2.3125\n");
}

TEST(ResultsReport, ValueIsComputedAfreshOnEachWrite) {
    const auto result = run_to({-2, -2}, {2, 2}, {1, 1});
    const auto& dome = dynamic_cast<const counting_dome&>(*result->objective);
    // The run has evaluated the objective already, so only the difference counts: one for the
    // report and one for the block, which leaves none for the two calls of record_of.
    const int before = dome.evaluations;
    std::ostringstream report;
    write_results_report(report, record_of(*result));
    (void)results_block_lines(record_of(*result));
    EXPECT_EQ(dome.evaluations, before + 2);
}

TEST(ResultsReport, FileIsRewrittenWholeAndSkippedWhenItCannotBeOpened) {
    const testing::temporary_directory directory;
    const std::filesystem::path path = directory.path() / "results.txt";
    // Longer than the report, so leftovers would show if the file were overwritten without being
    // cut. The unnamed stream closes at the end of this statement, before the file is written
    // again.
    std::ofstream(path) << std::string(1000, 'x');
    const auto result = run_to({-2, -2}, {2, 2}, {1.5, -0.25});

    write_results_file(record_of(*result), path);
    std::ostringstream expected;
    write_results_report(expected, record_of(*result));
    auto contents = [&] {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    };
    EXPECT_EQ(contents(), expected.str());
    // A second write has to replace the first; appending would double the contents.
    write_results_file(record_of(*result), path);
    EXPECT_EQ(contents(), expected.str());

    // The directory "missing" does not exist, so the file cannot be opened. The call has to return
    // without throwing and without creating the path.
    const std::filesystem::path unreachable = directory.path() / "missing" / "results.txt";
    write_results_file(record_of(*result), unreachable);
    EXPECT_FALSE(std::filesystem::exists(unreachable));
}

TEST(ResultsBlock, SevenLinesAtTheRightOfThePlot) {
    const auto result = run_to({-2, -2, -2}, {2, 2, 2}, {0, 0.5, 1});
    const std::array<results_block_line, 7> lines = results_block_lines(record_of(*result));
    const char* texts[] = {
        "_________",
        "Results:",
        "Function name: |x|^2",
        "Hyper rectangle: (-2 -2 -2 )",
        "                     (2 2 2 )",
        "Extremum at: (0 0.5 1 )",
        "Function value: 1.25",
    };
    // Lines are 20 pixels apart, from y = 20 for the rule to y = 140 for the value. The second
    // corner has a wider indent here than in the report.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].x, 500) << i;
        EXPECT_EQ(lines[i].y, 20 + 20 * static_cast<int>(i)) << i;
        EXPECT_EQ(lines[i].text, texts[i]) << i;
    }
}

}  // namespace
}  // namespace lumora
