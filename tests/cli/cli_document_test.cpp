// lumora-cli's problem documents: --save writes the problem, --open runs it again.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cli_harness.h"

namespace lumora {
namespace {

using testing::cli_run;
using testing::read_file;
using testing::write_file;

// Takes first by value, so the caller's list stays as it was, and returns it with second appended
// in order. joined({"--open", "p.lumora"}, {"--seed", "6"}) gives four arguments ending in --seed
// 6; an empty second returns first alone.
std::vector<std::string> joined(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// One row of the save-then-open test: options go only to the run that saves, beside_open only to
// the run that opens, and name labels a failure.
struct round_trip_case {
    const char* name;
    std::vector<std::string> options;
    // Given again beside --open: what the document does not hold.
    std::vector<std::string> beside_open;
};

// Each problem is run twice, first from its options and then from the document alone. Report,
// trace and document must agree byte for byte, so a setting lost or altered on the way through the
// document shows up as soon as it changes one of the three.
TEST(CliDocument, SaveThenOpenPrintsTheSameReportAndTrace) {
    // The rows lean on edge values: the lowest signed 64-bit seed, a start at 9 9 beyond the
    // default corner 2 2, tolerances of 1e-300, corner texts with stray blanks and with the larger
    // first coordinate in the first corner.
    const round_trip_case cases[] = {
        {"defaults", {}, {}},
        {"random search with a seed", {"--method", "random", "--seed", "12345"}, {}},
        {"random search from outside the rectangle with the lowest seed",
         {"--method", "random", "--seed", "-9223372036854775808", "--initial", "9 9", "--mixture",
          "0.5", "--radius", "1e-3", "--max-unsuccessful", "50"},
         {}},
        {"three variables, Min, the third function",
         {"--function", "2", "--min", "--first-corner", "-1 -1 -1", "--second-corner", "1 1 1",
          "--initial", "0.5 0.25 0.5", "--max-iterations", "50", "--gradient-tolerance", "1e-300",
          "--min-distance", "1e-300"},
         {}},
        {"no function entry, loose texts",
         {"--function", "-1", "--first-corner", " 3  -1 ", "--second-corner", "-3 1e0", "--initial",
          "0"},
         {}},
        {"a problem file",
         {"--problem-file", "problem.txt", "--method", "random", "--seed", "7"},
         {}},
        {"restarts given to both runs",
         {"--method", "random", "--seed", "99", "--restart", "300,200"},
         {"--restart", "300,200"}},
        {"a budget that ends the run and its restart",
         {"--function", "2", "--max-evaluations", "500", "--restart", "100,400"},
         {"--restart", "100,400"}},
    };
    for (const round_trip_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so a p.lumora or trace left by an earlier case cannot stand in
        // for one that this case failed to write.
        const testing::cli_workspace cli;
        // Only one case names this file. Its opening run does not pass --problem-file again, so
        // the points have to come out of the document.
        write_file(cli.file("problem.txt"), "0 0\n1 1\n0.25 0.75\n");
        const cli_run saved =
            cli.run(joined(c.options, {"--save", "p.lumora", "--trace", "saved.txt"}));
        // A failed ASSERT leaves the whole test, later cases included; without a saved document
        // there is nothing to open or compare.
        ASSERT_EQ(saved.status, 0) << saved.err;
        // The second run writes under other names, which keeps the first run's trace and document
        // intact for the comparisons below.
        const cli_run opened = cli.run(joined(
            {"--open", "p.lumora", "--trace", "opened.txt", "--save", "q.lumora"}, c.beside_open));
        ASSERT_EQ(opened.status, 0) << opened.err;
        EXPECT_EQ(opened.out, saved.out);
        EXPECT_EQ(read_file(cli.file("opened.txt")), read_file(cli.file("saved.txt")));
        // The same problem run again gives the same document, its result included.
        EXPECT_EQ(read_file(cli.file("q.lumora")), read_file(cli.file("p.lumora")));
    }
}

// Both studies get the same --starts and --runs, so the only difference between them is whether
// the problem and the seed come from options or from the document.
TEST(CliDocument, AStudyOfAnOpenedDocumentStudiesItsProblemWithItsSeed) {
    const testing::cli_workspace cli;
    const std::vector<std::string> problem = {
        "--formula", "(1-x)^2+100*(y-x^2)^2", "--min", "--method", "random", "--seed", "5"};
    // Saved by a single run without --starts; the study options are therefore given again beside
    // --open.
    ASSERT_EQ(cli.run(joined(problem, {"--save", "p.lumora"})).status, 0);
    const cli_run direct = cli.run(joined(problem, {"--starts", "4", "--runs", "-"}));
    ASSERT_EQ(direct.status, 0) << direct.err;
    const cli_run opened = cli.run({"--open", "p.lumora", "--starts", "4", "--runs", "-"});
    ASSERT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out, direct.out);
}

TEST(CliDocument, TheDocumentHoldsTheProblemAndTheLastResult) {
    const testing::cli_workspace cli;
    // One run writes both the document and the summary, so their results can be compared without
    // relying on a repeated search.
    const cli_run saved = cli.run({"--method", "random", "--seed", "-3", "--min", "--save",
                                   "p.lumora", "--json", "summary.json"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const nlohmann::json document = nlohmann::json::parse(read_file(cli.file("p.lumora")));
    const nlohmann::json summary = nlohmann::json::parse(read_file(cli.file("summary.json")));
    EXPECT_EQ(document["format"], "lumora-problem");
    EXPECT_EQ(document["method"], "random");
    EXPECT_EQ(document["extremum"], "min");
    // Compared with a JSON number: the text "-3" would not be equal.
    EXPECT_EQ(document["seed"], -3);
    EXPECT_EQ(document["last_result"]["point"], summary["results"]["point"]);
    EXPECT_EQ(document["last_result"]["value"], summary["results"]["value"]);
    // The same count goes by two names, steps in the document and step_count in the summary.
    EXPECT_EQ(document["last_result"]["steps"], summary["results"]["step_count"]);
    EXPECT_EQ(document["last_result"]["end_reason"], summary["results"]["end_reason"]);
}

TEST(CliDocument, OptionsBesideOpenOverrideTheDocument) {
    const testing::cli_workspace cli;
    ASSERT_EQ(cli.run({"--method", "random", "--seed", "5", "--min", "--function", "1", "--save",
                       "p.lumora", "--first-corner", "-1 -1"})
                  .status,
              0);
    // Each row pairs options given beside --open with the full options that must give the same run
    // without a document. In the third row --max, --function 0 and the corner -2 -2 put three
    // saved settings back to their defaults, so alone needs only the method and the seed.
    const struct {
        std::vector<std::string> beside_open;
        std::vector<std::string> alone;
    } cases[] = {
        {{"--method", "cauchy"},
         {"--seed", "5", "--min", "--function", "1", "--first-corner", "-1 -1"}},
        {{"--seed", "6"},
         {"--method", "random", "--seed", "6", "--min", "--function", "1", "--first-corner",
          "-1 -1"}},
        {{"--max", "--function", "0", "--first-corner", "-2 -2"},
         {"--method", "random", "--seed", "5"}},
        {{"--radius", "0.5"},
         {"--method", "random", "--seed", "5", "--min", "--function", "1", "--first-corner",
          "-1 -1", "--radius", "0.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.beside_open.front());
        const cli_run opened =
            cli.run(joined({"--open", "p.lumora", "--json", "a.json"}, c.beside_open));
        const cli_run alone = cli.run(joined(c.alone, {"--json", "b.json"}));
        ASSERT_EQ(opened.status, 0) << opened.err;
        EXPECT_EQ(opened.out, alone.out);
        nlohmann::json a = nlohmann::json::parse(read_file(cli.file("a.json")));
        nlohmann::json b = nlohmann::json::parse(read_file(cli.file("b.json")));
        // The elapsed time differs from run to run, so it is dropped from both summaries;
        // everything left must be equal.
        a["results"].erase("elapsed_seconds");
        b["results"].erase("elapsed_seconds");
        EXPECT_EQ(a, b);
    }
}

TEST(CliDocument, FilesThatCannotBeRunAreRefusedAndNothingIsWritten) {
    const testing::cli_workspace cli;
    write_file(cli.file("empty.lumora"), "");
    // The length is needed because the bytes include zeros: without it the string would end at the
    // first one, after 8 bytes instead of 16.
    write_file(cli.file("picture.png"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    write_file(cli.file("damaged.lumora"), "{\"format\": \"lumora-problem\",\n\"version\": 1,\n");
    write_file(cli.file("newer.lumora"), R"({"format": "lumora-problem", "version": 2})");
    write_file(cli.file("wrong.lumora"),
               R"({"format": "lumora-problem", "version": 1, "method": "newton"})");
    // In name order, because the listing is compared element by element. missing.lumora is left
    // out since it is never created.
    const std::vector<std::string> inputs = {"damaged.lumora", "empty.lumora", "newer.lumora",
                                             "picture.png", "wrong.lumora"};
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"empty.lumora", "lumora-cli: \"empty.lumora\" holds no problem\n"},
        {"picture.png", "lumora-cli: \"picture.png\" holds no problem\n"},
        {"damaged.lumora",
         "lumora-cli: Cannot open the file damaged.lumora: parse error at line 3, column 1: "
         "syntax error while parsing object key - unexpected end of input; expected string "
         "literal.\n"},
        {"newer.lumora",
         "lumora-cli: Cannot open the file newer.lumora: it was written for a newer lumora "
         "(format version 2; this one reads version 1).\n"},
        {"wrong.lumora",
         "lumora-cli: Cannot open the file wrong.lumora: \"method\" must be \"cauchy\" or "
         "\"random\".\n"},
        {"missing.lumora",
         "lumora-cli: Cannot open the file missing.lumora: No such file or directory.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // --save gives the refused run something to write, so an out.lumora created too early
        // would appear in the listing.
        const cli_run result = cli.run({"--open", c.file, "--save", "out.lumora"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.error);
        EXPECT_EQ(cli.files(), inputs);
    }
}

// A document keeps the problem and the seed, not what is done after the run nor the memory
// limit: --open repeats the report only with those given again.
TEST(CliDocument, RestartsAndTheMemoryLimitAreNotKept) {
    // The status belongs to both runs that are given the option. With a memory limit of 0 the
    // saving run ends with 3 and must still leave a document that opens.
    const struct {
        std::vector<std::string> not_kept;
        int status;
    } cases[] = {
        {{"--restart", "300,200"}, 0},
        {{"--memory-limit", "0"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.not_kept.front());
        const testing::cli_workspace cli;
        const cli_run saved = cli.run(
            joined({"--method", "random", "--seed", "9", "--save", "p.lumora"}, c.not_kept));
        ASSERT_EQ(saved.status, c.status) << saved.err;
        // /dev/null takes the report file, while the comparison uses what is printed.
        const cli_run without = cli.run({"--open", "p.lumora", "--report", "/dev/null"});
        EXPECT_EQ(without.status, 0) << without.err;
        // The output must differ without the option and match again with it; together these show
        // that the option matters and is not stored.
        EXPECT_NE(without.out, saved.out);
        const cli_run again =
            cli.run(joined({"--open", "p.lumora", "--report", "/dev/null"}, c.not_kept));
        EXPECT_EQ(again.status, c.status) << again.err;
        EXPECT_EQ(again.out, saved.out);
    }
}

TEST(CliDocument, AProblemThatJsonCannotHoldIsRefusedBeforeTheRun) {
    const testing::cli_workspace cli;
    // The byte 0xff cannot occur in UTF-8, the encoding of JSON text. The directory must stay
    // empty, without even the default results.txt.
    const cli_run result = cli.run({"--first-corner", "-2 \xff", "--save", "p.lumora"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "lumora-cli: --save \"p.lumora\": the first corner text is not UTF-8.\n");
    EXPECT_TRUE(cli.files().empty());
}

}  // namespace
}  // namespace lumora
