#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cli/study_json.h"
#include "study/study_execution.h"
#include "study/study_summary.h"

namespace {

// The run lines of a study of 20,000 random-search runs of the third function that recorded
// their targets from the study's best (each with its trail), as --runs writes them.
const std::vector<std::string>& study_lines() {
    static const std::vector<std::string> lines = [] {
        lumora::study_plan plan;
        plan.settings.function_index = 2;
        plan.methods = {lumora::study_method::random};
        plan.start_count = 20000;
        plan.seed = 1;
        plan.targets.record = true;
        std::vector<std::string> written;
        for (const lumora::study_run& run : lumora::run_study(plan, {})) {
            std::string line = lumora::run_line(run);
            line.pop_back();
            written.push_back(std::move(line));
        }
        return written;
    }();
    return lines;
}

// The two readings of a merge whose targets are measured from the study's best, per line: the
// first takes only the value (range 0), the second the whole run (range 1), then summarized
// with its curves (range 2). 10^6 lines take a million times the time per line shown.
void BM_read_run_lines(benchmark::State& state) {
    const std::vector<std::string>& lines = study_lines();
    const auto reading = state.range(0);
    for (auto _ : state) {
        if (reading == 0) {
            double best = 0.0;
            for (const std::string& line : lines) {
                best += lumora::run_line_value(line).value_or(0.0);
            }
            benchmark::DoNotOptimize(best);
        } else {
            lumora::study_judging judging;
            judging.study_best_hint = -1.4;
            lumora::study_summarizer summarizer(false, {-2, -2}, {2, 2}, judging, false);
            for (const std::string& line : lines) {
                lumora::read_run_line read = lumora::parse_run_line(line);
                if (reading == 2 && read.run) {
                    summarizer.add(*read.run);
                }
                benchmark::DoNotOptimize(read);
            }
            benchmark::DoNotOptimize(summarizer.finish());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_read_run_lines)
    ->ArgName("reading")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
