/*
 * Repeats one run of a finished study and describes in text where that run stands among the
 * others. The replay derives its random source and budget from the plan and takes the start and
 * method from the run's record, so the plan must be the one the study ran with. The description
 * needs only the records and the summary, and repeats nothing.
 */
#include "study/study_replay.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "numeric/random_source.h"
#include "problem/clumora_doc.h"
#include "problem/function_formula.h"
#include "study/study_report.h"
#include "study/study_starts.h"

namespace lumora {

namespace {

// Whether a is a better final value than b for the study's sense; a value that is not a number
// is never better.
bool better(double a, double b, bool maximize) {
    return maximize ? a > b : a < b;
}

}  // namespace

optimization_run replay_study_run(const study_plan& plan, const study_run& run) {
    // The seed depends on the study's seed and the index of the start, not on the method, so runs
    // of several methods from one start share it.
    random_source source(run_seed(plan.seed, run.index));
    run_controls controls;
    // The budget must match the study's, or the replay could stop earlier or later than the
    // recorded run did.
    controls.max_evaluations = study_budget(plan, run.method);
    return run_optimization(committed_problem(plan.settings),
                            committed_method(plan.settings, run.method), run.start, source,
                            controls);
}

std::vector<std::string> study_run_lines(std::span<const study_run> runs, std::size_t index,
                                         const study_summary& summary) {
    // The index counts from 0 and must be below runs.size(), as it is not checked; the text shows
    // it plus 1.
    const study_run& run = runs[index];
    std::vector<std::string> lines;
    std::ostringstream line = study_text_stream();
    line << "Run " << index + 1 << " of " << runs.size() << ": " << study_method_name(run.method)
         << " from ";
    put_study_point(line, run.start);
    lines.push_back(line.str());

    line = study_text_stream();
    line << "Ended at ";
    put_study_point(line, run.point);
    line << " with value " << run.value << " after " << run.evaluation_count << " evaluations";
    lines.push_back(line.str());

    // The rank is 1 plus the number of strictly better runs of the same method. When minimizing,
    // the values 3, 1, 1, 2 get the ranks 4, 1, 1, 3.
    std::size_t rank = 1;
    std::size_t of_method = 0;
    for (const study_run& other : runs) {
        if (other.method != run.method) {
            continue;
        }
        ++of_method;
        rank += better(other.value, run.value, summary.maximize) ? 1 : 0;
    }
    // The distance counts on either side of the reference, with the bound itself included; a value
    // that is not a number does not succeed.
    const bool succeeded = std::abs(run.value - summary.reference) <= summary.tolerance;
    line = study_text_stream();
    line << "Rank " << rank << " of " << of_method << " " << study_method_name(run.method)
         << " runs by final value; " << (succeeded ? "succeeded" : "did not succeed") << " (within "
         << summary.tolerance << " of " << summary.reference << ")";
    lines.push_back(line.str());
    return lines;
}

}  // namespace lumora
