#include "problem/function_method.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "helpers/temporary_directory.h"
#include "problem/problem_file.h"

namespace lumora {
namespace {

// Records the messages instead of showing them.
class recording_sink final : public message_sink {
  public:
    void show_message(std::string_view text) override { messages.emplace_back(text); }
    void show_reason(std::string_view text) override { reasons.emplace_back(text); }
    std::vector<std::string> messages;
    std::vector<std::string> reasons;
};

TEST(FunctionMethod, NewSettingsHoldTheDefaults) {
    const Function_Method settings;
    EXPECT_EQ(settings.first_corner_text, "-2 -2");
    EXPECT_EQ(settings.second_corner_text, "2 2");
    EXPECT_EQ(settings.initial_text, "-1 -1");
    EXPECT_EQ(settings.function_text, "sum(x*x)");
    EXPECT_TRUE(settings.file_path.empty());
    EXPECT_EQ(settings.map_outdated, 1);
    EXPECT_EQ(settings.extremum_kind, 0);
    EXPECT_EQ(settings.method_index, 0);
    EXPECT_EQ(settings.first_corner, (RealVector{-2, -2}));
    EXPECT_EQ(settings.second_corner, (RealVector{2, 2}));
    EXPECT_EQ(settings.initial_point, (RealVector{-1, -1}));
    EXPECT_EQ(settings.cauchy_dialog.gradient_tolerance, 1e-7);
    EXPECT_EQ(settings.cauchy_dialog.min_distance, 1e-10);
    EXPECT_EQ(settings.cauchy_dialog.max_iterations, 1e8);
    EXPECT_EQ(settings.random_dialog.mixture, 0.1);
    EXPECT_EQ(settings.random_dialog.max_unsuccessful, 100);
    EXPECT_EQ(settings.random_dialog.radius, 0.01);
}

// Each case starts from new settings whose map_outdated the view has cleared, with the points
// overwritten by a marker so that a parse shows.
TEST(FunctionMethod, CommitParsesOnlyChangedPointTexts) {
    const RealVector marker{42};
    const struct {
        const char* label;
        const char* first;
        const char* second;
        const char* initial;
        const char* function;
        bool parsed;
        int map_outdated;
        RealVector first_corner, second_corner, initial_point;
    } cases[] = {
        {"unchanged texts", "-2 -2", "2 2", "-1 -1", "sum(x*x)", false, 0, marker, marker, marker},
        {"a difference in blanks alone",
         "-2  -2",
         "2 2",
         "-1 -1",
         "sum(x*x)",
         true,
         1,
         {-2, -2},
         {2, 2},
         {-1, -1}},
        {"only the second corner",
         "-2 -2",
         "3 3",
         "-1 -1",
         "sum(x*x)",
         true,
         1,
         {-2, -2},
         {3, 3},
         {-1, -1}},
        {"only the initial point",
         "-2 -2",
         "2 2",
         "0 0",
         "sum(x*x)",
         true,
         1,
         {-2, -2},
         {2, 2},
         {0, 0}},
        {"only the function text", "-2 -2", "2 2", "-1 -1", "x_1*exp(-|x|^2)", false, 1, marker,
         marker, marker},
        {"function text differing in case", "-2 -2", "2 2", "-1 -1", "SUM(x*x)", false, 1, marker,
         marker, marker},
        {"lock-step example", "1 2 3", "4 5", "6 7 8", "sum(x*x)", true, 1, {1, 2}, {4, 5}, {6, 7}},
    };
    for (const auto& c : cases) {
        Function_Method settings;
        settings.map_outdated = 0;
        settings.first_corner = settings.second_corner = settings.initial_point = marker;
        settings.commit_settings(c.first, c.second, c.initial, c.function);
        EXPECT_EQ(settings.map_outdated, c.map_outdated) << c.label;
        // A parse replaces all three points, so none keeps the marker.
        EXPECT_EQ(settings.first_corner != marker, c.parsed) << c.label;
        EXPECT_EQ(settings.second_corner != marker, c.parsed) << c.label;
        EXPECT_EQ(settings.initial_point != marker, c.parsed) << c.label;
        EXPECT_EQ(settings.first_corner, c.first_corner) << c.label;
        EXPECT_EQ(settings.second_corner, c.second_corner) << c.label;
        EXPECT_EQ(settings.initial_point, c.initial_point) << c.label;
        EXPECT_EQ(settings.first_corner_text, c.first) << c.label;
        EXPECT_EQ(settings.second_corner_text, c.second) << c.label;
        EXPECT_EQ(settings.initial_text, c.initial) << c.label;
        EXPECT_EQ(settings.function_text, c.function) << c.label;
    }
}

TEST(FunctionMethod, MaxMinMethodAndParametersNeverOutdateTheMap) {
    Function_Method settings;
    settings.map_outdated = 0;
    settings.extremum_kind = 1;
    settings.method_index = 1;
    settings.random_dialog.mixture = 0.5;
    settings.commit_settings("-2 -2", "2 2", "-1 -1", "sum(x*x)");
    EXPECT_EQ(settings.map_outdated, 0);
}

// The point texts are cut to the field length; the function box's text is kept whole, since a
// formula cut short would be another function.
TEST(FunctionMethod, CommitCutsThePointTextsAndKeepsTheFunctionTextWhole) {
    Function_Method settings;
    const std::string long_text = "1 " + std::string(300, '7');
    settings.commit_settings(long_text, "2 2", "-1 -1", std::string(300, 'f'));
    EXPECT_EQ(settings.first_corner_text, long_text.substr(0, 249));
    EXPECT_EQ(settings.function_text, std::string(300, 'f'));
    EXPECT_EQ(settings.first_corner.size(), 2U);
}

TEST(FunctionMethod, CutToFieldKeepsWholeUtf8Characters) {
    const std::string e_acute = "\xC3\xA9";
    const struct {
        const char* label;
        std::string text;
        std::size_t kept;
    } cases[] = {
        {"short text", "abc", 3},
        {"exactly the limit", std::string(249, 'a'), 249},
        {"ASCII beyond the limit", std::string(300, 'a'), 249},
        {"two-byte character across the cut", std::string(248, 'a') + e_acute + "b", 248},
        {"two-byte character ending at the cut", std::string(247, 'a') + e_acute + "b", 249},
        {"stray continuation bytes", std::string(260, '\x80'), 249},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cut_to_field(c.text), c.text.substr(0, c.kept)) << c.label;
    }
}

TEST(FunctionMethod, SquarePresetDropsAPendingFile) {
    Function_Method settings;
    settings.file_path = "/some/file";
    const point_texts texts = settings.square_preset();
    EXPECT_EQ(texts.first_corner, "-2 -2");
    EXPECT_EQ(texts.second_corner, "2 2");
    EXPECT_EQ(texts.initial, "1 1");
    EXPECT_TRUE(settings.file_path.empty());
    EXPECT_EQ(settings.first_corner_text, "-2 -2");
    EXPECT_EQ(settings.initial_text, "-1 -1");
}

class ProblemFile : public ::testing::Test {
  protected:
    std::filesystem::path write(const std::string& bytes) {
        std::filesystem::path path = directory.path() / "problem.txt";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    testing::temporary_directory directory;
    Function_Method settings;
    recording_sink sink;
};

TEST_F(ProblemFile, LoadsTheFirstThreeLines) {
    const std::string long_line(300, '5');
    const struct {
        const char* label;
        std::string bytes;
        point_texts expected;
    } cases[] = {
        {"three lines", "1 1\n2 2\n3 3\n", {"1 1", "2 2", "3 3"}},
        {"carriage return and line feed", "1 1\r\n2 2\r\n3 3\r\n", {"1 1", "2 2", "3 3"}},
        {"last line without a line end", "1 1\n2 2\n3 3", {"1 1", "2 2", "3 3"}},
        {"last line with a carriage return alone", "1 1\n2 2\n3 3\r", {"1 1", "2 2", "3 3"}},
        {"fourth line of letters ignored", "1 1\n2 2\n3 3\nabc def\n", {"1 1", "2 2", "3 3"}},
        {"empty lines count", "\n\n\n", {"", "", ""}},
        {"empty line in between", "1\n\n3\n", {"1", "", "3"}},
        {"huge third line",
         "1\n2\n" + std::string(3'000'000, '3'),
         {"1", "2", std::string(249, '3')}},
        {"long lines cut to the field length",
         long_line + "\n" + long_line + "\r\n" + long_line,
         {long_line.substr(0, 249), long_line.substr(0, 249), long_line.substr(0, 249)}},
        {"first line longer than a mebibyte",
         std::string(2'000'000, 'x') + "\n2\n3\n",
         {std::string(249, 'x'), "2", "3"}},
        {"byte-order mark skipped",
         "\xEF\xBB\xBF"
         "1 1\n2 2\n3 3\n",
         {"1 1", "2 2", "3 3"}},
        {"byte-order mark only at the start",
         "\xEF\xBB\xBF\n\xEF\xBB\xBF\n3\n",
         {"", "\xEF\xBB\xBF", "3"}},
        {"start like a byte-order mark",
         "\xEF\xBB"
         "1\n2\n3\n",
         {"\xEF\xBB"
          "1",
          "2", "3"}},
        {"carriage return just past the field length",
         std::string(249, '1') + "\r\n2\n" + std::string(249, '3') + "\r",
         {std::string(249, '1'), "2", std::string(249, '3')}},
    };
    for (const auto& c : cases) {
        settings = Function_Method{};
        sink.messages.clear();
        const std::filesystem::path path = write(c.bytes);
        const std::optional<point_texts> texts = settings.load_problem_file(path, sink);
        ASSERT_TRUE(texts.has_value()) << c.label;
        EXPECT_EQ(texts->first_corner, c.expected.first_corner) << c.label;
        EXPECT_EQ(texts->second_corner, c.expected.second_corner) << c.label;
        EXPECT_EQ(texts->initial, c.expected.initial) << c.label;
        EXPECT_EQ(settings.first_corner_buffer, c.expected.first_corner) << c.label;
        EXPECT_EQ(settings.second_corner_buffer, c.expected.second_corner) << c.label;
        EXPECT_EQ(settings.initial_buffer, c.expected.initial) << c.label;
        EXPECT_EQ(settings.file_path, path.string()) << c.label;
        EXPECT_TRUE(sink.messages.empty()) << c.label;
    }
}

TEST_F(ProblemFile, TooShortOrMissingFilesChangeNothingButTheFilePath) {
    const struct {
        const char* label;
        std::string bytes;
        bool exists;
        const char* reason;
    } cases[] = {
        {"two lines", "1 1\n2 2", true, "only 2 lines"},
        {"two lines and an empty piece", "1 1\n2 2\n", true, "only 2 lines"},
        {"one line", "1 1", true, "only 1 line"},
        {"empty file", "", true, "empty"},
        {"byte-order mark alone", "\xEF\xBB\xBF", true, "empty"},
        {"no line end in what is read", std::string(problem_file_read_limit, 'x'), true,
         "no three lines in the first 64 MiB"},
        {"missing file", "", false, "No such file or directory"},
    };
    for (const auto& c : cases) {
        settings = Function_Method{};
        settings.first_corner_buffer = "buffer";
        sink.messages.clear();
        sink.reasons.clear();
        const std::filesystem::path path =
            c.exists ? write(c.bytes) : directory.path() / "missing.txt";
        EXPECT_FALSE(settings.load_problem_file(path, sink).has_value()) << c.label;
        EXPECT_EQ(sink.messages, std::vector<std::string>{"Insufficient file information!"})
            << c.label;
        EXPECT_EQ(sink.reasons, std::vector<std::string>{c.reason}) << c.label;
        EXPECT_TRUE(settings.file_path.empty()) << c.label;
        EXPECT_EQ(settings.first_corner_buffer, "buffer") << c.label;
        EXPECT_EQ(settings.first_corner_text, "-2 -2") << c.label;
        EXPECT_EQ(settings.first_corner, (RealVector{-2, -2})) << c.label;
    }
}

TEST_F(ProblemFile, APipeIsReadUpToItsThirdLineWithoutWaitingForTheWriterToClose) {
    std::array<int, 2> ends{};
    ASSERT_EQ(::pipe(ends.data()), 0);
    const std::string bytes = "1 1\n2 2\n3 3\nmore to come";
    ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The write end stays open: a reader that waited for the end would never return.
    const std::optional<point_texts> texts =
        settings.load_problem_file("/dev/fd/" + std::to_string(ends[0]), sink);
    ::close(ends[0]);
    ::close(ends[1]);
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(texts->initial, "3 3");
}

TEST_F(ProblemFile, AFifoWithoutAWriterReadsAsEmpty) {
    const std::filesystem::path fifo = directory.path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(settings.load_problem_file(fifo, sink).has_value());
    EXPECT_EQ(sink.reasons, std::vector<std::string>{"empty"});
}

TEST_F(ProblemFile, PendingFileLinesAreCommittedInsteadOfTheFields) {
    const std::optional<point_texts> texts =
        settings.load_problem_file(write("1 2\n3 4\n2 3\n"), sink);
    ASSERT_TRUE(texts.has_value());
    settings.commit_settings("9 9", "9 9", "9 9", "sum(x*x)");
    EXPECT_EQ(settings.first_corner, (RealVector{1, 2}));
    EXPECT_EQ(settings.initial_point, (RealVector{2, 3}));
    EXPECT_TRUE(settings.file_path.empty());
}

TEST_F(ProblemFile, FieldsSetFromTheFileAreCommitted) {
    const std::optional<point_texts> texts =
        settings.load_problem_file(write("1 2\n3 4\n2 3\n"), sink);
    ASSERT_TRUE(texts.has_value());
    settings.on_point_text_changed();  // the dialog sets the fields, which drops the file
    settings.commit_settings(texts->first_corner, texts->second_corner, texts->initial, "sum(x*x)");
    EXPECT_EQ(settings.second_corner, (RealVector{3, 4}));
}

}  // namespace
}  // namespace lumora
