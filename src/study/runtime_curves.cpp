/*
 * Counts, for each method, how many targets its runs reached and when, and turns the counts into
 * shares and step curves. A run goes through add, which tallies it at once when f_opt or a hint is
 * known and otherwise keeps its record until finish supplies the study's best. While runs come,
 * the counts sit in forms that are cheap to update; finish, to be called last, converts them into
 * first_hits and at_budget and moves the curves out of the builder. The free functions after it
 * read finished curves or single records. Values are compared in sought form, where lower is
 * better.
 */
#include "study/runtime_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "study/study_report.h"

namespace lumora {

namespace {

// Unsigned addition wraps, and a wrapped sum is smaller than either operand: 2^64 - 1 plus 2 gives
// 1, which is below a, so the result stays at 2^64 - 1.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t sum = a + b;
    return sum < a ? std::numeric_limits<std::uint64_t>::max() : sum;
}

std::array<double, target_count> targets_of(double f_opt_sought) {
    std::array<double, target_count> targets{};
    for (std::size_t k = 0; k < target_count; ++k) {
        targets[k] = f_opt_sought + target_delta(k);
    }
    return targets;
}

// A whole of 0 gives 0 rather than a division of zero by zero, so curves without runs stay plain
// numbers.
double share(std::uint64_t part, std::uint64_t whole) {
    return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace

// Runs that failed add to the time but not to the divisor: one run that hits after 100 evaluations
// and one that ends without a hit after 300 give 400 / 1 = 400. A k outside the targets throws,
// through at.
std::optional<double> method_curves::average_runtime(std::size_t k) const {
    if (successes.at(k) == 0) {
        return std::nullopt;
    }
    return static_cast<double>(spent.at(k)) / static_cast<double>(successes.at(k));
}

double method_curves::reached_share(std::uint64_t evaluations) const {
    std::uint64_t reached = 0;
    // The map is ordered by evaluation, so the sum can end at the first key beyond the limit; a
    // hit at exactly that number of evaluations still counts.
    for (const auto& [at, count] : first_hits) {
        if (at > evaluations) {
            break;
        }
        reached += count;
    }
    return share(reached, runs * target_count);
}

// A hint is dropped when f_opt is given, so finish can set hint_missed only where the tally really
// used the hint.
curves_builder::curves_builder(bool maximize, target_source source, std::optional<double> f_opt,
                               std::optional<double> hint)
    : maximize_(maximize), source_(source), f_opt_(f_opt), hint_(f_opt ? std::nullopt : hint) {}

// Gives the method's curves, made on first use, in the slot of its enum value; slots of methods
// without runs stay empty and finish passes over them. The resize can move the curves, so a
// reference lasts only until a later method needs a higher slot. tally may hold its reference
// across count_first_hits because that call asks for the same method.
method_curves& curves_builder::curves_of(study_method method) {
    const auto slot = static_cast<std::size_t>(method);
    if (methods_.size() <= slot) {
        methods_.resize(slot + 1);
    }
    if (!methods_[slot]) {
        methods_[slot].emplace();
        methods_[slot]->method = method;
    }
    return *methods_[slot];
}

void curves_builder::add(const study_run& run) {
    if (run.record.empty()) {
        ++without_record_;
        return;
    }
    if (f_opt_ || hint_) {
        tally(run.method, run.evaluation_count, run.max_evaluations, run.record,
              sought_value(f_opt_ ? *f_opt_ : *hint_, maximize_));
    } else {
        (void)curves_of(run.method);  // the methods keep their order of study_method
        kept_.push_back({run.evaluation_count, run.max_evaluations, run.method, run.record});
    }
}

void curves_builder::count_first_hits(study_method method, std::uint64_t evaluation,
                                      std::uint64_t pairs) {
    // The split is by evaluation: 65535 goes into the table, 65536 straight into the map. The two
    // ranges do not overlap, so no evaluation is counted in both places.
    if (evaluation >= dense_hits_end) {
        curves_of(method).first_hits[evaluation] += pairs;
        return;
    }
    const auto slot = static_cast<std::size_t>(method);
    if (dense_hits_.size() <= slot) {
        dense_hits_.resize(slot + 1);
    }
    std::vector<std::uint64_t>& table = dense_hits_[slot];
    // The table is allocated at the method's first early hit; one that stays empty is skipped by
    // finish.
    if (table.empty()) {
        table.resize(dense_hits_end, 0);
    }
    table[evaluation] += pairs;
}

void curves_builder::tally(study_method method, std::uint64_t evaluation_count,
                           std::uint64_t max_evaluations, const target_record& record,
                           double f_opt_sought) {
    method_curves& curves = curves_of(method);
    ++curves.runs;
    curves.max_evaluations = std::max(curves.max_evaluations, max_evaluations);
    const std::array<std::uint64_t, target_count> hits = first_hits_of(record, f_opt_sought);
    for (std::size_t k = 0; k < target_count; ++k) {
        // A hit of 0 stands for a target never reached. Such a run adds its whole length to spent
        // and nothing to successes.
        if (hits[k] != 0) {
            ++curves.successes[k];
            curves.spent[k] = saturating_add(curves.spent[k], hits[k]);
        } else {
            curves.spent[k] = saturating_add(curves.spent[k], evaluation_count);
        }
    }
    // The first hits do not fall as the targets come closer: equal ones are counted at once.
    for (std::size_t k = 0; k < target_count && hits[k] != 0;) {
        // Hits of 5, 5, 9, 0 give two pairs at 5 and one at 9, and the loop ends at the 0: once a
        // target is missed, the closer ones are missed too.
        std::size_t end = k + 1;
        while (end < target_count && hits[end] == hits[k]) {
            ++end;
        }
        count_first_hits(method, hits[k], end - k);
        k = end;
    }
    // The targets a best value reaches are the first ones, up to the last it lies below.
    const std::array<double, target_count> targets = targets_of(f_opt_sought);
    for (std::size_t b = 0; b < curves.at_budget.size(); ++b) {
        const double best = best_at_budget(record, b);
        // The search needs the targets in falling order. Its result is the number m of targets
        // reached, from 0 to target_count, which is why reached_first has one more column than
        // at_budget. A best that is not a number fails the comparison and lands in column 0.
        const auto* const reached = std::partition_point(targets.begin(), targets.end(),
                                                         [best](double t) { return best <= t; });
        ++curves.reached_first[b][static_cast<std::size_t>(reached - targets.begin())];
    }
}

runtime_curves curves_builder::finish(double study_best) {
    runtime_curves curves;
    curves.source = source_;
    curves.maximize = maximize_;
    curves.f_opt = f_opt_.value_or(study_best);
    curves.runs_without_record = without_record_;
    if (hint_) {
        // A value that is not a number is unequal even to itself, so that case is compared apart.
        // On a miss, f_opt holds study_best while the counts were made against the hint.
        const bool same = *hint_ == study_best || (std::isnan(*hint_) && std::isnan(study_best));
        curves.hint_missed = !same;
    }
    for (const kept_run& run : kept_) {
        tally(run.method, run.evaluation_count, run.max_evaluations, run.record,
              sought_value(curves.f_opt, maximize_));
    }
    kept_.clear();
    for (std::size_t slot = 0; slot < dense_hits_.size(); ++slot) {
        const std::vector<std::uint64_t>& table = dense_hits_[slot];
        if (table.empty()) {
            continue;
        }
        // The slot holds curves whenever its table is filled, because tally calls curves_of before
        // it counts a hit.
        std::map<std::uint64_t, std::uint64_t>& first_hits = methods_.at(slot)->first_hits;
        for (std::uint64_t evaluation = 0; evaluation < table.size(); ++evaluation) {
            if (table[evaluation] != 0) {
                first_hits.emplace_hint(first_hits.end(), evaluation, 0)->second +=
                    table[evaluation];
            }
        }
    }
    dense_hits_.clear();
    for (std::optional<method_curves>& method : methods_) {
        if (method) {
            // The runs that reached target k are those that reached more than k targets.
            for (std::size_t b = 0; b < method->at_budget.size(); ++b) {
                // Sums from the closest target back. With three targets and 1, 0, 2, 1 runs that
                // reached exactly 0, 1, 2 and 3 of them, at_budget becomes 3, 3, 1; the run that
                // reached none is in no entry.
                std::uint64_t beyond = 0;
                for (std::size_t m = target_count; m > 0; --m) {
                    beyond += method->reached_first[b][m];
                    method->at_budget[b][m - 1] = beyond;
                }
            }
            curves.methods.push_back(std::move(*method));
        }
    }
    methods_.clear();
    return curves;
}

// The shares are running sums over the ordered map, so they never fall; the last stays below 1
// when some pairs were not reached.
std::vector<curve_step> ecdf_steps(const method_curves& curves) {
    std::vector<curve_step> steps;
    steps.reserve(curves.first_hits.size());
    std::uint64_t reached = 0;
    for (const auto& [at, count] : curves.first_hits) {
        reached += count;
        steps.push_back({at, share(reached, curves.runs * target_count)});
    }
    return steps;
}

// Targets reached at the same evaluation share a step, whose fraction is overwritten as more are
// counted: with four targets, hits of 7, 7, 20 and 0 give 0.5 from 7 on and 0.75 from 20 on.
std::vector<curve_step> run_curve(const target_record& record, double f_opt_sought) {
    std::array<std::uint64_t, target_count> hits = first_hits_of(record, f_opt_sought);
    std::sort(hits.begin(), hits.end());
    std::vector<curve_step> steps;
    // The targets never reached (0) sort first: the curve counts only those reached.
    std::size_t reached = 0;
    for (std::size_t k = 0; k < target_count; ++k) {
        if (hits[k] == 0) {
            continue;
        }
        ++reached;
        const double fraction = share(reached, target_count);
        if (!steps.empty() && steps.back().evaluations == hits[k]) {
            steps.back().fraction = fraction;
        } else {
            steps.push_back({hits[k], fraction});
        }
    }
    return steps;
}

std::optional<std::size_t> reached_quartile(const std::array<std::uint64_t, target_count>& reached,
                                            std::uint64_t runs, std::uint64_t quarters) {
    // At least ceil(runs * quarters / 4) runs, counted without overflow.
    const std::uint64_t needed = runs / 4 * quarters + (runs % 4 * quarters + 3) / 4;
    // Without runs, needed is 0 and the loop below would accept every target.
    if (runs == 0) {
        return std::nullopt;
    }
    // The counts fall as the targets come closer: the last target with enough runs.
    std::optional<std::size_t> closest;
    for (std::size_t k = 0; k < target_count && reached[k] >= needed; ++k) {
        closest = k;
    }
    return closest;
}

std::vector<method_curve_lines> curve_lines(const runtime_curves& curves,
                                            std::span<const study_run> runs) {
    std::vector<method_curve_lines> lines;
    const double f_opt_sought = sought_value(curves.f_opt, curves.maximize);
    for (const method_curves& method : curves.methods) {
        method_curve_lines line;
        line.label = std::string(study_method_name(method.method));
        line.ecdf = ecdf_steps(method);
        line.budget = method.max_evaluations;
        for (const study_run& run : runs) {
            // Runs without a record are passed over here as in add, so the faint curves belong to
            // the runs that the ECDF counts.
            if (run.method == method.method && !run.record.empty()) {
                line.runs.push_back(run_curve(run.record, f_opt_sought));
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace lumora
