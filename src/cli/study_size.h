#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace lumora {

// How many runs a study of the command line holds: its starts (N of --starts, K x K of --grid),
// the shard that runs in this process, and the number of methods each start is run by.
struct study_size {
    std::uint64_t starts = 0;
    std::uint64_t shard_number = 1;
    std::uint64_t shard_count = 1;
    std::size_t method_count = 1;
    std::size_t variables = 2;
};

// Why the study cannot be held, if it cannot: all its starts by all its methods are more runs
// than 64 bits count, or the records of this process's runs (see most_study_runs) would take
// more than half of machine_memory bytes, the rest being left to the paths of the runs that
// go on and to the system. asked names the option, as in "--starts 1000".
std::optional<std::string> study_size_problem(const study_size& size, std::uint64_t machine_memory,
                                              const std::string& asked);

// The machine's memory in bytes, or the most a 64-bit count holds when the system does not
// tell it.
std::uint64_t machine_memory();

}  // namespace lumora
