#include "cli/study_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "optimization/run_control.h"
#include "study/study_execution.h"

namespace lumora {
namespace {

constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();

TEST(StudySize, ARunCountBeyondSixtyFourBitsOrHalfTheMemoryIsRefused) {
    // Half of this memory holds the records of exactly ten runs of two variables.
    const std::uint64_t memory = std::uint64_t{20} * study_memory_per_run(2);
    struct Case {
        study_size size;
        bool refused;
    };
    const Case cases[] = {
        {{10, 1, 1, 1, 2}, false},
        {{11, 1, 1, 1, 2}, true},
        {{5, 1, 1, 2, 2}, false},
        {{6, 1, 1, 2, 2}, true},
        // Only the shard's runs are held.
        {{30, 1, 3, 1, 2}, false},
        {{31, 1, 3, 1, 2}, true},
        {{31, 2, 3, 1, 2}, false},
        {{most / 2, 1, most / 2, 2, 2}, false},
        // Counted, but far beyond the memory.
        {{most / 2, 1, 1, 2, 2}, true},
        // Not even counted, however the study is split: 2^63 starts by two methods, the most
        // starts by three.
        {{most / 2 + 1, 1, most, 2, 2}, true},
        {{most, 1, most, 3, 2}, true},
        // A run of more variables keeps more.
        {{10, 1, 1, 1, 3}, true},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> problem =
            study_size_problem(c.size, memory, "--starts " + std::to_string(c.size.starts));
        EXPECT_EQ(problem.has_value(), c.refused)
            << c.size.starts << " starts, shard " << c.size.shard_number << "/"
            << c.size.shard_count << ", " << c.size.method_count
            << " methods: " << problem.value_or("accepted");
    }
}

TEST(StudySize, TheMessagesSayWhatTheStudyCannotHold) {
    const std::uint64_t memory = std::uint64_t{3} << 30U;
    const std::uint64_t held = most_study_runs(memory / 2, 2);
    EXPECT_EQ(study_size_problem({held + 1, 1, 1, 1, 2}, memory, "--grid 3000"),
              "--grid 3000: " + grouped_count(held + 1) +
                  " runs are more than memory holds: a study keeps about " +
                  grouped_count(study_memory_per_run(2)) +
                  " bytes for each run of 2 variables and takes at most half the machine's "
                  "memory, 1,536 MiB, room for " +
                  grouped_count(held) + " runs; --shard K/N runs a part of it.");
    EXPECT_EQ(
        study_size_problem({most / 2 + 1, 1, 1, 2, 2}, memory, "--starts 9223372036854775808"),
        "--starts 9223372036854775808: 9,223,372,036,854,775,808 starts by 2 methods are "
        "more runs than a study can count (18,446,744,073,709,551,615).");
}

}  // namespace
}  // namespace lumora
