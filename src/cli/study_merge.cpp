#include "cli/study_merge.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <thread>

#include "cli/benchmark_file.h"
#include "cli/run_file_reader.h"
#include "cli/signal_guard.h"
#include "cli/study_json.h"
#include "study/runtime_curves.h"
#include "study/study_summary.h"

namespace lumora {

namespace {

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

constexpr const char* second_header =
    "a second header: give each shard's file to --summarize instead of joining them into one.";

// The most ranges of missing runs named per file; the rest are counted.
constexpr std::size_t listed_gaps = 10;

// One file's runs, in order: read as they come from a file with a header, or read whole and
// sorted from one without.
class run_source {
  public:
    run_source(std::string path, std::unique_ptr<run_file_reader> reader)
        : path_(std::move(path)), reader_(std::move(reader)) {}

    const std::string& path() const { return path_; }
    run_file_reader& reader() { return *reader_; }
    std::optional<read_header> header;
    // The runs of a file without a header, sorted, and the next of them.
    std::vector<study_run> held;
    std::size_t next_held = 0;
    bool ended = false;  // its end line was read
    std::uint64_t stated_runs = 0;
    std::uint64_t runs = 0;
    std::uint64_t expected_job = 0;  // within the shard
    std::vector<std::string> gaps;
    std::uint64_t gap_count = 0;
    std::uint64_t missing_runs = 0;
    bool cut = false;

  private:
    std::string path_;
    std::unique_ptr<run_file_reader> reader_;
};

// What is wrong with a line that is not a run: a benchmark's file among a study's is named so.
std::string line_problem(std::string_view line, const read_run_line& read) {
    if (is_benchmark_header(line)) {
        return "a benchmark's run file, not a study's: give --benchmark beside --summarize "
               "when the files come from standard input, and a study's files and a benchmark's "
               "to separate merges.";
    }
    return read.problem;
}

bool same_run(const study_run& a, const study_run& b) {
    return !runs_in_order(a, b) && !runs_in_order(b, a);
}

std::string run_name(std::uint64_t index, study_method method) {
    return "run " + std::to_string(index) + " by " + std::string(study_method_identifier(method));
}

class merger {
  public:
    merger(std::size_t n, const merge_ready& ready, const std::function<void(study_run&&)>& take)
        : n_(n), ready_(ready), take_(take) {}

    merge_outcome merge(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            if (!open(path)) {
                return std::move(outcome_);
            }
        }
        if (!check_headers()) {
            return std::move(outcome_);
        }
        if (std::optional<std::string> refusal = ready_(outcome_)) {
            refuse(std::move(*refusal));
            return std::move(outcome_);
        }
        if (!merge_in_order()) {
            return std::move(outcome_);
        }
        note_missing();
        return std::move(outcome_);
    }

  private:
    bool refuse(std::string message) {
        outcome_.refusal = std::move(message);
        return false;
    }

    static std::string where(run_source& source) {
        return "--summarize " + quoted(source.path()) + " line " +
               std::to_string(source.reader().line_number()) + ": ";
    }

    // The next line that is not empty, or none at the end; false after a failure.
    bool next_line(run_source& source, std::optional<std::string>& line) {
        do {
            line = source.reader().next_line();
        } while (line && line->empty() && !source.reader().cut());
        if (!line && source.reader().problem()) {
            return refuse("--summarize " + quoted(source.path()) + ": " +
                          *source.reader().problem());
        }
        return true;
    }

    bool open(const std::string& path) {
        auto source = std::make_unique<run_source>(path, std::make_unique<run_file_reader>(path));
        if (source->reader().problem()) {
            return refuse("--summarize " + quoted(path) + ": " + *source->reader().problem());
        }
        std::optional<std::string> line;
        if (!next_line(*source, line)) {
            return false;
        }
        if (!line) {
            outcome_.missing.push_back(quoted(path) + " is empty: it holds no header and no runs.");
            sources_.push_back(std::move(source));
            sources_.back()->ended = true;
            return true;
        }
        if (kind_of_line(*line) == run_file_line::header) {
            header_reading read = parse_run_file_header(*line);
            if (!read.header) {
                return refuse(where(*source) + read.problem);
            }
            source->header = std::move(read.header);
        } else {
            outcome_.unchecked.push_back(path);
            if (!hold_whole_file(*source, *line)) {
                return false;
            }
        }
        sources_.push_back(std::move(source));
        return true;
    }

    // The runs of a file without a header, read whole as before headers existed.
    bool hold_whole_file(run_source& source, std::string line) {
        while (true) {
            read_run_line read = parse_run_line(line);
            if (!read.run) {
                return refuse(where(source) + line_problem(line, read));
            }
            source.held.push_back(std::move(*read.run));
            std::optional<std::string> more;
            if (!next_line(source, more)) {
                return false;
            }
            if (!more) {
                break;
            }
            line = std::move(*more);
        }
        std::sort(source.held.begin(), source.held.end(), runs_in_order);
        const auto twice = std::adjacent_find(source.held.begin(), source.held.end(), same_run);
        if (twice != source.held.end()) {
            return refuse("--summarize: " + run_name(twice->index, twice->method) +
                          " appears twice in " + quoted(source.path()) + ".");
        }
        source.ended = true;
        return true;
    }

    bool check_headers() {
        run_source* first = nullptr;
        for (const auto& source : sources_) {
            if (!source->header) {
                continue;
            }
            if (first == nullptr) {
                first = source.get();
                continue;
            }
            if (const std::optional<std::string> difference =
                    first_difference(*first->header, *source->header)) {
                return refuse("--summarize: " + quoted(first->path()) + " and " +
                              quoted(source->path()) + " are shards of different studies (" +
                              *difference + ").");
            }
            if (source->header->shard_count != first->header->shard_count) {
                return refuse("--summarize: " + quoted(first->path()) + " is shard " +
                              shard_text(*first) + " and " + quoted(source->path()) + " shard " +
                              shard_text(*source) +
                              ": the study was cut into different numbers of shards.");
            }
        }
        if (first == nullptr) {
            return true;
        }
        // The shards held, by number; the shard count comes from the files, so it may be far
        // larger than the files given.
        std::vector<run_source*> held;
        for (const auto& source : sources_) {
            if (source->header) {
                held.push_back(source.get());
            }
        }
        std::sort(held.begin(), held.end(), [](const run_source* a, const run_source* b) {
            return a->header->shard_number < b->header->shard_number;
        });
        for (std::size_t k = 1; k < held.size(); ++k) {
            if (held[k]->header->shard_number == held[k - 1]->header->shard_number) {
                return refuse("--summarize: " + quoted(held[k - 1]->path()) + " and " +
                              quoted(held[k]->path()) + " both hold shard " + shard_text(*held[k]) +
                              ": each of their runs appears twice.");
            }
        }
        outcome_.header = first->header;
        outcome_.header_path = first->path();
        const study_identity& study = first->header->study;
        n_ = study.settings.second_corner.size();
        methods_ = study.methods;
        std::sort(methods_.begin(), methods_.end());
        outcome_.planned = study.run_count();
        std::uint64_t next = 1;
        for (const run_source* source : held) {
            note_missing_shards(next, source->header->shard_number - 1);
            next = source->header->shard_number + 1;
        }
        note_missing_shards(next, first->header->shard_count);
        return true;
    }

    // Notes that shards first to last are missing, as one range.
    void note_missing_shards(std::uint64_t first, std::uint64_t last) {
        if (first > last) {
            return;
        }
        const std::string count = "/" + std::to_string(outcome_.header->shard_count);
        const std::uint64_t runs = shards_jobs(first, last);
        const std::string runs_text =
            " (" + std::to_string(runs) + (runs == 1 ? " run)." : " runs).");
        if (first == last) {
            outcome_.missing.push_back("shard " + std::to_string(first) + count + " is missing" +
                                       runs_text);
        } else {
            outcome_.missing.push_back("shards " + std::to_string(first) + count + " to " +
                                       std::to_string(last) + count + " are missing" + runs_text);
        }
    }

    // The runs of shards first to last: of S starts in N shards, the first S mod N shards
    // hold S / N + 1 starts and the others S / N.
    [[nodiscard]] std::uint64_t shards_jobs(std::uint64_t first, std::uint64_t last) const {
        const std::uint64_t starts = outcome_.header->study.start_count;
        const std::uint64_t count = outcome_.header->shard_count;
        const std::uint64_t each = starts / count;
        const std::uint64_t fuller = starts % count;
        std::uint64_t total = (last - first + 1) * each;
        if (first <= fuller) {
            total += std::min(last, fuller) - first + 1;
        }
        return total * methods_.size();
    }

    static std::string shard_text(const run_source& source) {
        return std::to_string(source.header->shard_number) + "/" +
               std::to_string(source.header->shard_count);
    }

    [[nodiscard]] std::uint64_t shard_jobs(std::uint64_t shard_number) const {
        const study_identity& study = outcome_.header->study;
        const std::uint64_t count = outcome_.header->shard_count;
        const std::uint64_t first = shard_number - 1;
        const std::uint64_t starts =
            first >= study.start_count ? 0 : (study.start_count - first - 1) / count + 1;
        return starts * methods_.size();
    }

    // The next run of a source, or none at its end; false after a failure.
    bool next_run(run_source& source, std::optional<study_run>& run) {
        run.reset();
        if (!source.header) {
            if (source.next_held < source.held.size()) {
                run = std::move(source.held[source.next_held++]);
            }
            return true;
        }
        if (source.ended) {
            std::optional<std::string> after;
            if (!next_line(source, after)) {
                return false;
            }
            if (after && kind_of_line(*after) == run_file_line::header) {
                return refuse(where(source) + second_header);
            }
            if (after) {
                return refuse(where(source) + "a line after the end line.");
            }
            return true;
        }
        std::optional<std::string> line;
        if (!next_line(source, line)) {
            return false;
        }
        if (!line) {
            return true;  // no end line: the file is incomplete
        }
        if (source.reader().cut()) {
            // A line cut short where the file stopped: the run was not finished writing.
            source.cut = true;
            return true;
        }
        switch (kind_of_line(*line)) {
            case run_file_line::header:
                return refuse(where(source) + second_header);
            case run_file_line::end: {
                const end_reading end = parse_run_file_end(*line);
                if (!end.runs) {
                    return refuse(where(source) + end.problem);
                }
                source.ended = true;
                source.stated_runs = *end.runs;
                if (*end.runs != source.runs) {
                    return refuse(where(source) + "the end line counts " +
                                  std::to_string(*end.runs) + " runs; the file holds " +
                                  std::to_string(source.runs) + ".");
                }
                return next_run(source, run);
            }
            case run_file_line::run:
                break;
        }
        read_run_line read = parse_run_line(*line);
        if (!read.run) {
            return refuse(where(source) + line_problem(*line, read));
        }
        if (!place_in_shard(source, *read.run) || !recorded_as_header_says(source, *read.run)) {
            return false;
        }
        ++source.runs;
        run = std::move(read.run);
        return true;
    }

    // Checks that a run of a file with a header belongs where it stands, and notes the runs
    // skipped before it.
    bool place_in_shard(run_source& source, const study_run& run) {
        const study_identity& study = outcome_.header->study;
        const std::uint64_t count = source.header->shard_count;
        const std::uint64_t first = source.header->shard_number - 1;
        const auto method = std::find(methods_.begin(), methods_.end(), run.method);
        if (method == methods_.end() || run.index >= study.start_count ||
            run.index % count != first) {
            return refuse(where(source) + run_name(run.index, run.method) +
                          " is not a run of shard " + shard_text(source) + " of this study.");
        }
        const std::uint64_t job = (run.index / count) * methods_.size() +
                                  static_cast<std::uint64_t>(method - methods_.begin());
        if (job < source.expected_job) {
            return refuse(where(source) + run_name(run.index, run.method) +
                          " comes after a later run, or twice.");
        }
        note_gap(source, source.expected_job, job);
        source.expected_job = job + 1;
        return true;
    }

    // A run of a file whose header says where its targets are measured from recorded them
    // that way: its first hits from an f_opt known during the runs, a trail from the study's
    // best. The other kind would be judged from the wrong value.
    bool recorded_as_header_says(run_source& source, const study_run& run) {
        const std::optional<target_header>& targets = source.header->targets;
        if (!targets || run.record.empty()) {
            return true;
        }
        const bool has_hits = !run.record.first_hits.empty();
        const bool known = targets->source != target_source::study_best;
        if (has_hits && known && targets->f_opt) {
            // The recorder counts a target as reached when the best so far comes to it, so its
            // first hits are those of the targets the final best reaches, no more, no fewer.
            const double f_opt_sought =
                sought_value(*targets->f_opt, source.header->study.settings.extremum_kind == 0);
            const auto hits = static_cast<std::size_t>(
                std::count_if(run.record.first_hits.begin(), run.record.first_hits.end(),
                              [](std::uint64_t hit) { return hit != 0; }));
            std::size_t reached = 0;
            while (reached < target_count &&
                   run.record.final_best <= f_opt_sought + target_delta(reached)) {
                ++reached;
            }
            if (hits != reached) {
                return refuse(where(source) + run_name(run.index, run.method) +
                              " has first hits of " + std::to_string(hits) +
                              " targets, but its final_best reaches " + std::to_string(reached) +
                              ".");
            }
        }
        if (has_hits == known) {
            return true;
        }
        return refuse(where(source) + run_name(run.index, run.method) +
                      (has_hits ? " has first hits, but the header measures its targets from "
                                  "the best value of the study."
                                : " has a trail, but the header measures its targets from "
                                  "an f_opt known during the runs."));
    }

    // Notes that the jobs from begin up to end (excluded) of a source's shard are missing.
    void note_gap(run_source& source, std::uint64_t begin, std::uint64_t end) {
        if (begin >= end) {
            return;
        }
        source.missing_runs += end - begin;
        if (++source.gap_count > listed_gaps) {
            return;
        }
        const auto job_name = [&](std::uint64_t job) {
            const std::uint64_t index = (job / methods_.size()) * source.header->shard_count +
                                        source.header->shard_number - 1;
            return run_name(index, methods_[job % methods_.size()]);
        };
        const std::uint64_t runs = end - begin;
        source.gaps.push_back(quoted(source.path()) + " (shard " + shard_text(source) + ") lacks " +
                              (runs == 1 ? job_name(begin)
                                         : std::to_string(runs) + " runs, from " + job_name(begin) +
                                               " to " + job_name(end - 1)) +
                              ".");
    }

    struct pending {
        study_run run;
        std::size_t source;
    };
    struct later {
        bool operator()(const pending& a, const pending& b) const {
            return runs_in_order(b.run, a.run);
        }
    };

    bool merge_in_order() {
        // A heap of the sources' next runs; popped by moving, so that no run is copied.
        std::vector<pending> queue;
        const auto advance = [&](std::size_t s) {
            std::optional<study_run> run;
            if (!next_run(*sources_[s], run)) {
                return false;
            }
            if (run) {
                queue.push_back({std::move(*run), s});
                std::push_heap(queue.begin(), queue.end(), later{});
            }
            return true;
        };
        for (std::size_t s = 0; s < sources_.size(); ++s) {
            if (!advance(s)) {
                return false;
            }
        }
        std::optional<pending> last;
        while (!queue.empty()) {
            std::pop_heap(queue.begin(), queue.end(), later{});
            pending top = std::move(queue.back());
            queue.pop_back();
            if (last && same_run(last->run, top.run)) {
                return refuse("--summarize: " + run_name(top.run.index, top.run.method) +
                              " appears in both " + quoted(sources_[last->source]->path()) +
                              " and " + quoted(sources_[top.source]->path()) + ".");
            }
            if (top.run.start.size() != n_ || top.run.point.size() != n_) {
                return refuse("--summarize " + quoted(sources_[top.source]->path()) + ": " +
                              run_name(top.run.index, top.run.method) + " has " +
                              std::to_string(top.run.point.size()) +
                              " variables; the problem has " + std::to_string(n_) + ".");
            }
            // Only the run's index and method, which a move leaves, are looked at after this.
            take_(std::move(top.run));
            ++outcome_.runs;
            const std::size_t s = top.source;
            last = std::move(top);
            if (!advance(s)) {
                return false;
            }
        }
        return true;
    }

    void note_missing() {
        for (const auto& source : sources_) {
            if (!source->header) {
                continue;
            }
            note_gap(*source, source->expected_job, shard_jobs(source->header->shard_number));
            outcome_.missing.insert(outcome_.missing.end(), source->gaps.begin(),
                                    source->gaps.end());
            if (source->gap_count > listed_gaps) {
                outcome_.missing.push_back(quoted(source->path()) + " lacks runs in " +
                                           std::to_string(source->gap_count - listed_gaps) +
                                           " more ranges.");
            }
            if (!source->ended) {
                outcome_.missing.push_back(
                    quoted(source->path()) + " (shard " + shard_text(*source) +
                    ") is incomplete: " +
                    (source->cut ? "it stops in the middle of a line" : "it has no end line") +
                    ", so its study was stopped or it is still being written; it holds " +
                    std::to_string(source->runs) + " of its " +
                    std::to_string(shard_jobs(source->header->shard_number)) + " runs.");
            }
        }
    }

    std::size_t n_;
    const merge_ready& ready_;
    const std::function<void(study_run&&)>& take_;
    std::vector<std::unique_ptr<run_source>> sources_;
    std::vector<study_method> methods_;
    merge_outcome outcome_;
};

// The best values of the runs read so far, for either sense: the sense is the first header's,
// which may come in a later file.
struct best_values {
    double least = std::numeric_limits<double>::quiet_NaN();
    double greatest = std::numeric_limits<double>::quiet_NaN();
};

// What the first reading finds in one file: its header, if it has one, and its runs' best
// values; read is false when it cannot tell them.
struct file_best {
    bool read = false;
    std::optional<read_header> header;
    best_values best;
};

// Reads one file's header and the values of its runs as study_best_of_files does.
file_best read_best_of_file(const std::string& path) {
    file_best found;
    run_file_reader reader(path);
    bool first_line = true;
    while (std::optional<std::string> line = reader.next_line()) {
        if (line->empty() && !reader.cut()) {
            continue;
        }
        const run_file_line kind = kind_of_line(*line);
        if (first_line && kind == run_file_line::header) {
            first_line = false;
            header_reading read = parse_run_file_header(*line);
            if (!read.header) {
                return found;
            }
            found.header = std::move(read.header);
            continue;
        }
        first_line = false;
        if (kind == run_file_line::header) {
            return found;
        }
        // The merge takes no end line, nor a line cut short in a file with a header.
        if (kind == run_file_line::end || (found.header && reader.cut())) {
            continue;
        }
        const std::optional<double> value = run_line_value(*line);
        if (!value) {
            return found;
        }
        if (better_study_value(*value, found.best.least, false)) {
            found.best.least = *value;
        }
        if (better_study_value(*value, found.best.greatest, true)) {
            found.best.greatest = *value;
        }
    }
    found.read = !reader.problem() && first_signal_received() == 0;
    return found;
}

}  // namespace

std::optional<double> study_best_of_files(const std::vector<std::string>& paths) {
    // The files are read side by side, since this reading only delays the merge; the best of
    // values does not depend on their order.
    std::vector<file_best> found(paths.size());
    std::atomic<std::size_t> next{0};
    const auto read_files = [&] {
        for (std::size_t k = next++; k < paths.size(); k = next++) {
            found[k] = read_best_of_file(paths[k]);
        }
    };
    constexpr std::size_t most_readers = 8;
    const std::size_t readers =
        std::min({most_readers, paths.size(),
                  std::size_t{std::max(1U, std::thread::hardware_concurrency())}});
    {
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < readers; ++t) {
            helpers.emplace_back(read_files);
        }
        read_files();
    }
    const read_header* first_header = nullptr;
    best_values best;
    for (const file_best& file : found) {
        if (!file.read) {
            return std::nullopt;
        }
        if (first_header == nullptr && file.header) {
            first_header = &*file.header;
        }
        if (better_study_value(file.best.least, best.least, false)) {
            best.least = file.best.least;
        }
        if (better_study_value(file.best.greatest, best.greatest, true)) {
            best.greatest = file.best.greatest;
        }
    }
    if (first_header == nullptr || !first_header->targets ||
        first_header->targets->source != target_source::study_best) {
        return std::nullopt;
    }
    constexpr std::int32_t seeks_maximum = 0;
    return first_header->study.settings.extremum_kind == seeks_maximum ? best.greatest : best.least;
}

merge_outcome merge_run_files(const std::vector<std::string>& paths, std::size_t n,
                              const merge_ready& ready,
                              const std::function<void(study_run&&)>& take) {
    merger m(n, ready, take);
    return m.merge(paths);
}

}  // namespace lumora
