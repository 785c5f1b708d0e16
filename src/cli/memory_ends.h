#pragma once

#include <cstdint>
#include <ostream>

#include "cli/exit_status.h"
#include "study/study_run.h"

namespace lumora {

// How many runs of a study or a benchmark ended for want of memory, at the limit or of the
// system's: the whole then exits as such a single run does, its outputs written.
struct memory_ends {
    std::uint64_t limited = 0;
    std::uint64_t out_of_memory = 0;

    void count(const study_run& run) {
        limited += run.end_reason == run_end::memory_limit ? 1 : 0;
        out_of_memory += run.end_reason == run_end::out_of_memory ? 1 : 0;
    }

    // Tells err how many runs ended so; the exit status: status, or exit_out_of_memory for a
    // study that would otherwise have succeeded.
    [[nodiscard]] int status(int status, std::ostream& err) const {
        if (limited > 0) {
            err << "lumora-cli: " << limited << (limited == 1 ? " run" : " runs")
                << " reached the memory limit.\n";
        }
        if (out_of_memory > 0) {
            err << "lumora-cli: " << out_of_memory << (out_of_memory == 1 ? " run" : " runs")
                << " ran out of memory.\n";
        }
        if (status == exit_done && (limited > 0 || out_of_memory > 0)) {
            return exit_out_of_memory;
        }
        return status;
    }
};

}  // namespace lumora
