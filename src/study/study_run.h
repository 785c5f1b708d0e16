#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "numeric/real_vector.h"
#include "optimization/method_kind.h"
#include "optimization/run_control.h"
#include "problem/function_method.h"
#include "study/study_targets.h"

namespace lumora {

// The methods a study runs; the runs of one start are listed in the order of method_kind.
using study_method = method_kind;

// The method's name in run lines: method_name.
std::string_view study_method_identifier(study_method method);

// What one run of a study gave: its start and, for the random search, the seed of its random
// source; then where it ended, the objective's value there, its counts and why it ended, with
// the meaning they have in the summary of a single run.
// A study keeps one of these per run and nothing else, so its fields are ordered to pack.
struct study_run {
    std::uint64_t index = 0;  // the index of the start
    RealVector start;
    RealVector point;
    double value = 0.0;
    std::uint64_t step_count = 0;
    std::uint64_t evaluation_count = 0;
    std::uint64_t max_evaluations = 0;  // the run's evaluation budget; 0 for none
    std::optional<std::uint32_t> seed;
    study_method method = study_method::cauchy;
    run_end end_reason = run_end::method_finished;
    // What the run reached of the study's targets, and when; empty when not recorded.
    target_record record;
};

// Whether a study's runs record what they reach of the targets, and the f_opt they are
// measured from: none when it is the study's best, known only once every run has ended.
struct target_recording {
    bool record = false;
    std::optional<double> f_opt;
};

// The order of the runs of a study: by start, then in the order of method_kind.
bool runs_in_order(const study_run& a, const study_run& b);

// One run of the committed settings by method from start, drawing from a random source of its
// own seeded with seed, exactly as a single run with that initial point and that seed would go.
// start must lie in the closed rectangle. The run has the controls' evaluation budget; only its
// summary is kept, and its path is freed (a study's controls keep no more than its end). With
// recording.record, every objective evaluation of the run is watched and the run's record made.
study_run run_from_start(const Function_Method& settings, study_method method, std::uint64_t index,
                         const RealVector& start, std::uint32_t seed, const run_controls& controls,
                         const target_recording& recording = {});

}  // namespace lumora
