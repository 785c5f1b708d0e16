#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/study_file.h"
#include "study/study_run.h"

namespace lumora {

// How the run files of a study's shards went together.
struct merge_outcome {
    // Why the files cannot be merged at all: a line that is not a run of the study, files of
    // different studies, a run twice. Nothing is to be written.
    std::optional<std::string> refusal;
    // What is missing: shards, ranges of runs, files cut short or without their end line.
    // Without --partial these refuse the merge too.
    std::vector<std::string> missing;
    // Files without a header, whose study cannot be checked.
    std::vector<std::string> unchecked;
    // The study the headers name; none when no file has a header.
    std::optional<read_header> header;
    std::string header_path;    // the first file with that header
    std::uint64_t runs = 0;     // the runs merged
    std::uint64_t planned = 0;  // the study's runs, when a header names them
};

// Merges the run files of a study's shards, given in any order, into the study's runs in the
// order of runs_in_order, handed one at a time to take (to keep or drop): the files are read
// together, a line of each at a time, so memory does not grow with the runs (a file without a
// header, from an older lumora-cli, is read whole and sorted). n is the number of variables when no
// file has a header. Once the headers are read and found to agree, ready is told of them (the
// outcome's header and unchecked files are set); a message it returns refuses the merge before any
// run is taken. The first signal ends the reading with a refusal.
using merge_ready = std::function<std::optional<std::string>(const merge_outcome& headers)>;
merge_outcome merge_run_files(const std::vector<std::string>& paths, std::size_t n,
                              const merge_ready& ready,
                              const std::function<void(study_run&&)>& take);

// The best value of the runs in the files (see better_study_value), read line by line without
// the merge's checks, for a merge whose runs' targets are measured from the study's best: it
// can then tally them as they come. None when a file cannot be read, no file has a header, the
// first header says the targets are measured from another f_opt, or a line is not a run; the
// merge that follows finds what is wrong.
std::optional<double> study_best_of_files(const std::vector<std::string>& paths);

}  // namespace lumora
