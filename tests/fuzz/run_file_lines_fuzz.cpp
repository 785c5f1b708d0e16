// Reading any bytes as a line of a study's or a benchmark's run file never fails an invariant:
// a run line is refused with a reason or gives a run whose record a run could have made, the
// first reading's value is the run's own, and the line written again from the run reads back as
// the same run; a header is refused with a reason or names a shard from 1 to its count; an end
// line is refused with a reason or counts its runs.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "cli/benchmark_file.h"
#include "cli/study_file.h"
#include "cli/study_json.h"
#include "study/study_targets.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool same_value(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

void check_run_line(std::string_view line) {
    const lumora::read_run_line read = lumora::parse_run_line(line);
    const std::optional<double> value = lumora::run_line_value(line);
    if (!read.run) {
        // The first reading takes a line of the written form only up to its value, so it may
        // read a value where the whole line is refused.
        check(!read.problem.empty());
        return;
    }
    const lumora::study_run& run = *read.run;
    check(!lumora::record_fault(run.record, run.evaluation_count).has_value());
    check(value.has_value() && same_value(*value, run.value));

    std::string again = lumora::run_line(run);
    check(!again.empty() && again.back() == '\n');
    again.pop_back();
    const lumora::read_run_line reread = lumora::parse_run_line(again);
    check(reread.run.has_value());
    check(reread.run->index == run.index && reread.run->method == run.method);
    check(reread.run->evaluation_count == run.evaluation_count);
    check(reread.run->step_count == run.step_count && reread.run->seed == run.seed);
    check(reread.run->record.first_hits == run.record.first_hits);
    check(reread.run->record.trail == run.record.trail);
    check(reread.run->record.final_evaluation == run.record.final_evaluation);
    check(same_value(reread.run->value, run.value));
}

void check_headers(std::string_view line) {
    const lumora::header_reading study = lumora::parse_run_file_header(line);
    if (study.header) {
        check(study.header->shard_number >= 1 &&
              study.header->shard_number <= study.header->shard_count);
    } else {
        check(!study.problem.empty());
    }
    const lumora::end_reading end = lumora::parse_run_file_end(line);
    check(end.runs.has_value() || !end.problem.empty());
    const lumora::benchmark_header_reading benchmark = lumora::parse_benchmark_header(line);
    if (benchmark.header) {
        check(benchmark.header->shard_number >= 1 &&
              benchmark.header->shard_number <= benchmark.header->shard_count);
    } else {
        check(!benchmark.problem.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    check_run_line(line);
    check_headers(line);
    return 0;
}
