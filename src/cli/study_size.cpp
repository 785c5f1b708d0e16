/*
 * Tells whether a study's runs can be counted in 64 bits and held in half the machine's memory.
 * The memory size is a parameter of the check, and machine_memory supplies it from the system.
 */
#include "cli/study_size.h"

#include <unistd.h>

#include <limits>

#include "optimization/run_control.h"
#include "study/study_execution.h"

namespace lumora {

namespace {

constexpr std::uint64_t most_runs = std::numeric_limits<std::uint64_t>::max();

std::string methods_text(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " method" : " methods");
}

}  // namespace

std::optional<std::string> study_size_problem(const study_size& size, std::uint64_t machine_memory,
                                              const std::string& asked) {
    const std::uint64_t methods = size.method_count;
    // Dividing avoids the overflow that multiplying could cause: with 2 methods, 2^63 starts
    // exceed the quotient 2^63 - 1 and are refused. Zero methods skip the division.
    if (methods != 0 && size.starts > most_runs / methods) {
        return asked + ": " + grouped_count(size.starts) + " starts by " +
               methods_text(size.method_count) + " are more runs than a study can count (" +
               grouped_count(most_runs) + ").";
    }
    // Only this shard's starts count against memory, so a study too large as a whole can pass in
    // parts.
    const std::uint64_t runs =
        shard_start_count(size.starts, size.shard_number, size.shard_count) * methods;
    const std::uint64_t memory = machine_memory / 2;
    const std::uint64_t most = most_study_runs(memory, size.variables);
    if (runs <= most) {
        return std::nullopt;
    }
    // The shift turns bytes into MiB: on an 8 GiB machine, half is 4096 MiB.
    return asked + ": " + grouped_count(runs) +
           (size.shard_count > 1 ? " runs in this shard" : " runs") +
           " are more than memory holds: a study keeps about " +
           grouped_count(study_memory_per_run(size.variables)) + " bytes for each run of " +
           std::to_string(size.variables) + (size.variables == 1 ? " variable" : " variables") +
           " and takes at most half the machine's memory, " + grouped_count(memory >> 20U) +
           " MiB, room for " + grouped_count(most) + " runs; --shard K/N runs a part of it.";
}

std::uint64_t machine_memory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    // sysconf returns -1 when it cannot tell; the largest value then stands for unknown memory.
    if (pages <= 0 || page_size <= 0) {
        return most_runs;
    }
    const auto page_count = static_cast<std::uint64_t>(pages);
    const auto page_bytes = static_cast<std::uint64_t>(page_size);
    // A product beyond 64 bits is capped instead of wrapping to a small number.
    return page_count > most_runs / page_bytes ? most_runs : page_count * page_bytes;
}

}  // namespace lumora
