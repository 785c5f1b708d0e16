#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "problem/function_method.h"
#include "study/study_run.h"
#include "study/study_targets.h"

namespace lumora {

// What makes a study the study it is: the problem (the function, Max or Min, the rectangle and
// so n), the methods with their parameters, the budget of evaluations per run (0: none), the
// rule of the starts and their number, and the seed. Two shards belong to one study when
// these are equal.
struct study_identity {
    Function_Method settings;  // committed; the methods' parameters are those of its dialogs
    std::vector<study_method> methods;
    std::uint64_t max_evaluations = 0;
    std::uint32_t grid = 0;  // K for a K x K grid; 0 for random starts
    std::uint64_t start_count = 0;
    std::uint64_t seed = 0;

    [[nodiscard]] std::uint64_t run_count() const;
};

// Where the runs' targets are measured from: f_opt's source and, known before the runs, f_opt.
struct target_header {
    target_source source = target_source::study_best;
    std::optional<double> f_opt;
    friend bool operator==(const target_header&, const target_header&) = default;
};

// The first line of a run file: the study as readable fields and their fingerprint (a hash of
// the fields as written), which shard of it the file holds, and, when the runs record their
// targets, where those are measured from ("targets": {"source", "f_opt"}, beside the study's
// fields so that files of an older lumora-cli keep their fingerprint). Ends with a line feed.
std::string run_file_header(const study_identity& study, std::uint64_t shard_number,
                            std::uint64_t shard_count,
                            const std::optional<target_header>& targets = std::nullopt);

// The last line of a complete run file, with the number of its runs. Ends with a line feed.
std::string run_file_end(std::uint64_t runs);

// The header of a run file as read back.
struct read_header {
    study_identity study;
    std::string fingerprint;
    // The study's fields as written, by name ("function", "seed", ...), in their order.
    std::vector<std::pair<std::string, std::string>> fields;
    std::uint64_t shard_number = 1;
    std::uint64_t shard_count = 1;
    // None in a file of an older lumora-cli, whose runs record no targets.
    std::optional<target_header> targets;
};

// What one line of a run file is.
enum class run_file_line { header, end, run };
run_file_line kind_of_line(std::string_view line);

// The header a line holds, or what is wrong with it.
struct header_reading {
    std::optional<read_header> header;
    std::string problem;
};
header_reading parse_run_file_header(std::string_view line);

// The number of runs an end line states, or what is wrong with it.
struct end_reading {
    std::optional<std::uint64_t> runs;
    std::string problem;
};
end_reading parse_run_file_end(std::string_view line);

// The first field in which two headers' studies differ, as "name: value and value", or none.
std::optional<std::string> first_difference(const read_header& a, const read_header& b);

// The fields of a study as a header would hold them, by name: for comparing what a command
// line asks with what a file holds.
std::vector<std::pair<std::string, std::string>> study_fields(const study_identity& study);

// The first of the named fields (those of study_fields, or "method_list" for the methods
// without their parameters) in which the study a command line asks for differs from the one
// the header at path holds, as a message naming both values.
std::optional<std::string> contradiction(const study_identity& asked,
                                         const std::vector<std::string>& names,
                                         const read_header& header, const std::string& path);

}  // namespace lumora
