#pragma once

#include <cstdint>
#include <vector>

#include "study/study_run.h"
#include "study/study_targets.h"

namespace lumora::testing {

// A study run of method whose evaluations gave values in turn, its targets recorded against
// f_opt 0 for a minimum, with the evaluation budget it ran under.
inline study_run recorded_study_run(std::uint64_t index, study_method method,
                                    const std::vector<double>& values, std::uint64_t budget) {
    target_recorder recorder(0.0, false);
    for (const double v : values) {
        recorder.observe(v);
    }
    study_run run;
    run.index = index;
    run.method = method;
    run.value = values.back();
    run.evaluation_count = values.size();
    run.max_evaluations = budget;
    run.record = recorder.finish();
    return run;
}

}  // namespace lumora::testing
