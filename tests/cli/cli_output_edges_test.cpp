// Command lines at the edges that still succeed: outputs that name the program's own standard
// streams, symbolic links, long names and special permissions, a cut point text, and a start
// at a flat point.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_harness.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;
using testing::cli_run;
using testing::read_file;
using testing::write_file;

// The report of a run without options, kept byte for byte. The maximum of |x|^2 on this square
// lies at a corner, and (-2)^2 + (-2)^2 gives the 8 in the last line.
const std::string default_report =
    "Results:\n"
    "Function name: |x|^2\n"
    "Hyper rectangle: (-2 -2 )\n"
    "                 (2 2 )\n"
    "Extremum at: (-2 -2 )\n"
    "Function value: 8\n";

// One approximation per line, from the start (-1, -1) on. The first step has length 1 along the
// diagonal, so each coordinate moves by about 0.7071. All digits are compared, so a change in the
// arithmetic or in the number format shows up here.
const std::string default_trace =
    "-1 -1\n"
    "-1.707106781080117 -1.707106781080117\n"
    "-1.9999999999286691 -1.9999999999286691\n"
    "-1.999999999972754 -1.999999999972754\n";

// The index of each approximation and the function's value there, in step with the trace: 2 is 1 +
// 1 at the start, and 5.828... is twice the square of 1.7071... The report rounds the last value
// to 8.
const std::string default_values =
    "0 2\n"
    "1 5.828427124019437\n"
    "2 7.9999999994293525\n"
    "3 7.9999999997820321\n";

// The program's standard output or error, redirected to a file, named as an output: the
// output goes through the program's own descriptor, after what the file held when it appends,
// and the file is never replaced.
TEST(CliOutputEdges, StandardStreamsNamedAsOutputsAreWrittenThroughTheirDescriptors) {
    // The trace is expected ahead of the report, since both go to standard output. In the standard
    // error case the report goes elsewhere, so the values stand alone after the old line.
    const struct {
        const char* label;
        std::vector<std::string> arguments;
        bool to_error;  // the redirected stream is standard error, else standard output
        bool append;
        std::string expected;  // the file's contents afterwards, which held "old\n"
    } cases[] = {
        {"--trace /dev/stdout > file",
         {"--trace", "/dev/stdout"},
         false,
         false,
         default_trace + default_report},
        {"--trace /dev/stdout >> file",
         {"--trace", "/dev/stdout"},
         false,
         true,
         "old\n" + default_trace + default_report},
        {"--values /dev/stderr 2>> file",
         {"--values", "/dev/stderr"},
         true,
         true,
         "old\n" + default_values},
        {"--trace /proc/self/fd/1 >> file",
         {"--trace", "/proc/self/fd/1"},
         false,
         true,
         "old\n" + default_trace + default_report},
    };
    for (const auto& c : cases) {
        // A new workspace for each case, so that results.txt starts out absent and the file list
        // below holds this case's files alone.
        const testing::cli_workspace cli;
        const fs::path log = cli.file("log.txt");
        write_file(log, "old\n");
        testing::cli_invocation invocation;
        invocation.arguments = c.arguments;
        if (c.to_error) {
            invocation.standard_error = log;
            invocation.append_error = c.append;
        } else {
            invocation.standard_output = log;
            invocation.append_output = c.append;
        }
        const cli_run result = cli.run(invocation);
        EXPECT_EQ(result.status, 0) << c.label;
        EXPECT_EQ(read_file(log), c.expected) << c.label;
        // Redirecting standard output does not take the place of the report file: results.txt must
        // hold the same report as well.
        EXPECT_EQ(read_file(cli.file("results.txt")), default_report) << c.label;
        EXPECT_EQ(cli.files(), (std::vector<std::string>{"log.txt", "results.txt"})) << c.label;
    }
}

TEST(CliOutputEdges, ASymbolicLinkIsFollowedAndStays) {
    // In the dangling case d exists but d/trace.txt does not, so the program has to create the
    // file the link points to. The link's target is relative and resolves from the directory that
    // holds the link.
    const struct {
        const char* label;
        bool target_exists;
    } cases[] = {{"link to a file", true}, {"dangling link", false}};
    for (const auto& c : cases) {
        const testing::cli_workspace cli;
        fs::create_directory(cli.file("d"));
        fs::create_symlink("d/trace.txt", cli.file("link"));
        if (c.target_exists) {
            write_file(cli.file("d/trace.txt"), "old\n");
        }
        const cli_run result = cli.run({"--trace", "link"});
        EXPECT_EQ(result.status, 0) << c.label;
        // is_symlink looks at the link itself, so this fails if the new file was renamed over the
        // link instead of over its target.
        EXPECT_TRUE(fs::is_symlink(cli.file("link"))) << c.label;
        EXPECT_EQ(read_file(cli.file("d/trace.txt")), default_trace) << c.label;
        // One entry in d means the trace alone, with no temporary file left beside the link's
        // target.
        EXPECT_EQ(std::distance(fs::directory_iterator(cli.file("d")), fs::directory_iterator()), 1)
            << c.label;
    }
}

TEST(CliOutputEdges, AReplacedFileKeepsItsModeButNotItsSpecialBits) {
    // Octal modes: the set-user-ID, set-group-ID and sticky bits must go while the nine permission
    // bits stay. 0604 has no special bit and must come back unchanged, its unusual read bit for
    // others included.
    const struct {
        mode_t before;
        mode_t after;
    } cases[] = {{04755, 0755}, {02640, 0640}, {01600, 0600}, {0604, 0604}};
    for (const auto& c : cases) {
        const testing::cli_workspace cli;
        write_file(cli.file("results.txt"), "old\n");
        // The mode is set after the file is written, because the mode of a newly created file
        // depends on the umask.
        ASSERT_EQ(chmod(cli.file("results.txt").c_str(), c.before), 0);
        ASSERT_EQ(cli.run(std::vector<std::string>{}).status, 0);
        struct stat status {};
        ASSERT_EQ(stat(cli.file("results.txt").c_str(), &status), 0);
        // The mask keeps the permission and special bits and drops the file type that st_mode also
        // carries.
        EXPECT_EQ(status.st_mode & 07777U, c.after) << std::oct << c.before;
    }
}

// The temporary file's name is shortened where ".NAME.XXXXXXXX.tmp" would be too long.
TEST(CliOutputEdges, NamesUpToTheLongestAFileCanHaveAreWritten) {
    // The temporary name adds 14 characters: two dots, eight for the X's and four for ".tmp". A
    // name of 240 gives 254 and one of 241 gives exactly 255, the usual limit for a file name; 250
    // and 255 would pass it and need the shortening.
    for (const std::size_t length : {240U, 241U, 250U, 255U}) {
        const testing::cli_workspace cli;
        const std::string name(length, 'n');
        write_file(cli.file(name), "old\n");
        const cli_run result = cli.run({"--trace", name});
        EXPECT_EQ(result.status, 0) << length << ": " << result.err;
        EXPECT_EQ(read_file(cli.file(name)), default_trace) << length;
        EXPECT_EQ(cli.files(), (std::vector<std::string>{name, "results.txt"})) << length;
    }
}

TEST(CliOutputEdges, ACutPointTextIsToldOnStandardError) {
    const testing::cli_workspace cli;
    // 1 + 244 + 5 makes 250 characters, one over the field's 249, so just the last 0 is lost and
    // the coordinate 25000 becomes 2500.
    const std::string corner = "2" + std::string(244, ' ') + "25000";
    // 5 + 250 + 50 makes 305 characters. The first 249 hold "-2 -2" and 244 spaces, which leaves
    // the corner's value unharmed; 6 spaces and 50 sevens are left out. The warning quotes the
    // first 40 of those, 6 spaces and 34 sevens, and then "...".
    const std::string first = "-2 -2" + std::string(250, ' ') + std::string(50, '7');
    // The second corner is given first, yet the warnings are expected with the first corner ahead,
    // so their order does not follow the command line.
    const cli_run result = cli.run({"--second-corner", corner, "--first-corner", first});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err,
              "lumora-cli: warning: --first-corner is longer than the field's 249 characters and "
              "is cut after its first 249; left out: \"" +
                  std::string(6, ' ') + std::string(34, '7') +
                  "\"...\n"
                  "lumora-cli: warning: --second-corner is longer than the field's 249 characters "
                  "and is cut after its first 249; left out: \"0\"\n");
    // The run goes on with the cut text, so the report shows 2500 where the command line said
    // 25000.
    EXPECT_NE(result.out.find("                 (2 2500 )\n"), std::string::npos) << result.out;
}

// A start where the gradient is exactly zero ends the run there: the report shows the start
// point and its value, not a point that is not a number.
TEST(CliOutputEdges, AStartAtAFlatPointEndsThere) {
    // Pixel 250 of the 500 across -2 to 2 is -2 + 250 * 4 / 500 = 0, so that restart lands exactly
    // on the flat point. The one-point rectangle is written with -0, and the report must still
    // print 0 without a sign.
    const struct {
        const char* label;
        std::vector<std::string> arguments;
        const char* extremum_line;
    } cases[] = {
        {"the dome's minimum", {"--initial", "0 0"}, "Extremum at: (0 0 )\n"},
        {"the dome's minimum, seeking the minimum",
         {"--initial", "0 0", "--min"},
         "Extremum at: (0 0 )\n"},
        {"a restart at the centre of the plot", {"--restart", "250,250"}, "Extremum at: (0 0 )\n"},
        {"a rectangle of one point",
         {"--first-corner", "-0 -0", "--second-corner", "0 0"},
         "Extremum at: (0 0 )\n"},
    };
    for (const auto& c : cases) {
        const testing::cli_workspace cli;
        std::vector<std::string> arguments = c.arguments;
        // The report does not say why a run ended, so each case also asks for the JSON summary,
        // which does.
        arguments.insert(arguments.end(), {"--json", "s.json"});
        const cli_run result = cli.run(arguments);
        EXPECT_EQ(result.status, 0) << c.label;
        EXPECT_NE(result.out.find(c.extremum_line), std::string::npos) << c.label << result.out;
        EXPECT_NE(result.out.find("Function value: 0\n"), std::string::npos) << c.label;
        EXPECT_NE(read_file(cli.file("s.json")).find("\"end_reason\": \"gradient_small\""),
                  std::string::npos)
            << c.label;
    }
}

}  // namespace
}  // namespace lumora
