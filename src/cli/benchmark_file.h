#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "study/study_run.h"

namespace lumora {

// What makes a benchmark the benchmark it is: its gallery problems in order, its methods, the
// random starts of each problem and the seed the problems' seeds are derived from. Each
// problem's study says the rest (parameters, budget) in its own header.
struct benchmark_identity {
    std::vector<std::string> problems;
    std::vector<study_method> methods;
    std::uint64_t starts = 0;
    std::uint64_t seed = 0;
    friend bool operator==(const benchmark_identity&, const benchmark_identity&) = default;
};

// A benchmark's run file is a shard's run files of its problems' studies one after another,
// in the order of its problems, between a first line that says what benchmark and shard the
// file holds (the benchmark's fields and their fingerprint) and an end line once the shard is
// complete. Both end with a line feed.
std::string benchmark_file_header(const benchmark_identity& benchmark, std::uint64_t shard_number,
                                  std::uint64_t shard_count);
std::string benchmark_file_end(std::size_t problems);

// Whether a line is a benchmark file's first line.
bool is_benchmark_header(std::string_view line);

// A benchmark file's first line as read back.
struct benchmark_header {
    benchmark_identity benchmark;
    std::string fingerprint;
    std::uint64_t shard_number = 1;
    std::uint64_t shard_count = 1;
};
struct benchmark_header_reading {
    std::optional<benchmark_header> header;
    std::string problem;
};
benchmark_header_reading parse_benchmark_header(std::string_view line);

// One benchmark file split into the run files of its problems' studies, written into a
// folder: the files of problem k, as far as the file holds it.
struct split_benchmark_file {
    std::optional<benchmark_header> header;
    std::vector<std::filesystem::path> problem_files;  // at most one per problem
    bool complete = false;                             // its end line was read
    std::optional<std::string> refusal;                // why it is no benchmark file
};
split_benchmark_file split_benchmark(const std::string& path, const std::filesystem::path& folder,
                                     std::size_t file_number);

// The first line of a regular file, when it has one (a benchmark file is told by it).
std::optional<std::string> first_line_of(const std::string& path);

}  // namespace lumora
