#include "study/study_targets.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "support/checked_conversion.h"

namespace lumora {

namespace {

constexpr std::array<std::string_view, 3> source_identifiers{"known_minimum", "target",
                                                             "study_best"};

// The levels a trail keeps: gaps from 10^2, the farthest target's distance, down to 10^-10,
// below the nearest one's. So a trail has at most 61 points; a target whose gap above the run's
// final best lies outside (the run's best so far went below the study's best of end values, or
// ended just short of the target) is judged later, never earlier, than it was reached.
constexpr std::int32_t highest_trail_level = 10;
constexpr std::int32_t lowest_trail_level = -50;
constexpr std::size_t longest_trail = highest_trail_level - lowest_trail_level + 1;

double level_width(std::int32_t level) {
    // The levels of ordinary gaps, 10^-100 to 10^100, from a table made once.
    constexpr std::int32_t table_end = 500;
    static const std::vector<double> widths = [] {
        std::vector<double> w;
        for (std::int32_t l = -table_end; l <= table_end; ++l) {
            w.push_back(std::pow(10.0, static_cast<double>(l) / 5.0));
        }
        return w;
    }();
    if (-table_end <= level && level <= table_end) {
        return widths[static_cast<std::size_t>(std::int64_t{level} + table_end)];
    }
    return std::pow(10.0, static_cast<double>(level) / 5.0);
}

}  // namespace

std::string_view target_source_identifier(target_source source) {
    return source_identifiers.at(static_cast<std::size_t>(source));
}

std::optional<target_source> target_source_from(std::string_view identifier) {
    for (std::size_t k = 0; k < source_identifiers.size(); ++k) {
        if (source_identifiers[k] == identifier) {
            return static_cast<target_source>(k);
        }
    }
    return std::nullopt;
}

double target_delta(std::size_t k) {
    // Computed once: the curves of a million runs ask for them hundreds of times per run.
    static const std::array<double, target_count> deltas = [] {
        std::array<double, target_count> d{};
        for (std::size_t i = 0; i < target_count; ++i) {
            d[i] = std::pow(10.0, (10.0 - static_cast<double>(i)) / 5.0);
        }
        return d;
    }();
    return deltas.at(k);
}

std::array<std::uint64_t, target_count> first_hits_of(const target_record& record,
                                                      double f_opt_sought) {
    std::array<std::uint64_t, target_count> hits{};
    if (!record.first_hits.empty()) {
        for (std::size_t k = 0; k < target_count && k < record.first_hits.size(); ++k) {
            hits[k] = record.first_hits[k];
        }
        return hits;
    }
    if (record.final_evaluation == 0) {
        return hits;
    }
    // The widths of the trail's points, looked up once rather than once per target. The
    // recorder's trails fall (a trail read from a line may not): then the targets' gaps, which
    // fall with k, find their first point within no earlier than the previous target's did, and
    // the search goes on from there.
    std::array<double, longest_trail> widths{};
    const std::size_t points = record.trail.size();
    bool falling = points <= longest_trail;
    for (std::size_t p = 0; falling && p < points; ++p) {
        widths[p] = level_width(record.trail[p].level);
        falling = p == 0 || widths[p] <= widths[p - 1];
    }
    std::size_t first_within = 0;
    for (std::size_t k = 0; k < target_count; ++k) {
        const double target = f_opt_sought + target_delta(k);
        if (!(record.final_best <= target)) {
            continue;  // never reached
        }
        const double gap = target - record.final_best;
        hits[k] = record.final_evaluation;
        if (!std::isfinite(record.final_best)) {
            continue;
        }
        // The first trail point whose gap is surely within the target's.
        if (!falling) {
            first_within = 0;
            while (first_within < points &&
                   !(level_width(record.trail[first_within].level) <= gap)) {
                ++first_within;
            }
        } else {
            while (first_within < points && !(widths[first_within] <= gap)) {
                ++first_within;
            }
        }
        if (first_within < points) {
            hits[k] = record.trail[first_within].evaluation;
        }
    }
    return hits;
}

std::optional<std::string> record_fault(const target_record& record,
                                        std::uint64_t evaluation_count) {
    const std::vector<std::uint64_t>& hits = record.first_hits;
    for (std::size_t k = 0; k < hits.size() && hits[k] != 0; ++k) {
        if (k > 0 && hits[k] < hits[k - 1]) {
            return "hits that do not fall as the targets come closer";
        }
        if (hits[k] > evaluation_count) {
            return "hits within the run's evaluation_count";
        }
    }
    for (std::size_t p = 0; p < record.trail.size(); ++p) {
        const trail_point& point = record.trail[p];
        if (point.level > highest_trail_level || point.level < lowest_trail_level) {
            return "trail levels from " + std::to_string(highest_trail_level) + " down to " +
                   std::to_string(lowest_trail_level);
        }
        if (p > 0 && !(point.level < record.trail[p - 1].level)) {
            return "trail levels that fall";
        }
        if (p > 0 && point.evaluation < record.trail[p - 1].evaluation) {
            return "trail evaluations that do not fall";
        }
        if (point.evaluation > record.final_evaluation) {
            return "trail evaluations within final_evaluation";
        }
    }
    if (record.final_evaluation > evaluation_count) {
        return "final_evaluation within the run's evaluation_count";
    }
    const std::vector<double>& bests = record.budget_best;
    const auto reached = static_cast<std::size_t>(std::count_if(
        fixed_budgets.begin(), fixed_budgets.end(),
        [evaluation_count](std::uint64_t budget) { return budget <= evaluation_count; }));
    if (bests.size() > reached) {
        return "budget_best only for the budgets the run's evaluation_count reached";
    }
    for (std::size_t b = 1; b < bests.size(); ++b) {
        if (bests[b] > bests[b - 1]) {
            return "budget_best that does not rise";
        }
    }
    if (!bests.empty() && record.final_best > bests.back()) {
        return "a final_best not above the last of budget_best";
    }
    return std::nullopt;
}

double best_at_budget(const target_record& record, std::size_t budget_index) {
    if (budget_index < record.budget_best.size()) {
        return record.budget_best[budget_index];
    }
    return record.final_best;
}

target_recorder::target_recorder(std::optional<double> f_opt, bool maximize)
    : evaluation_watcher(maximize) {
    if (f_opt) {
        f_opt_sought_ = maximize ? -*f_opt : *f_opt;
        for (std::size_t k = 0; k < target_count; ++k) {
            targets_[k] = *f_opt_sought_ + target_delta(k);
        }
    } else {
        improvements_ = std::move(spare_improvements());
        improvements_.clear();
    }
}

target_recorder::~target_recorder() {
    if (improvements_.capacity() > spare_improvements().capacity()) {
        improvements_.clear();
        spare_improvements() = std::move(improvements_);
    }
}

std::vector<target_recorder::improvement>& target_recorder::spare_improvements() {
    thread_local std::vector<improvement> spare;
    return spare;
}

void target_recorder::seen(double value, std::uint64_t evaluation) {
    const double sought = value * sense();  // exactly -value for a maximum
    if (!(sought < best_)) {
        return;
    }
    // The budgets passed before this evaluation had the best value so far.
    record_budgets_through(evaluation - 1);
    evaluations_ = evaluation;
    improve(sought);
}

void target_recorder::improve(double sought) {
    best_ = sought;
    show_below(best_);
    if (f_opt_sought_) {
        if (record_.first_hits.empty()) {
            record_.first_hits.reserve(target_count);  // one block, grown one target at a time
        }
        while (next_target_ < target_count && best_ <= targets_[next_target_]) {
            ++next_target_;
            record_.first_hits.resize(next_target_, evaluations_);
        }
    } else {
        improvements_.push_back({evaluations_, best_});
    }
}

void target_recorder::record_budgets_through(std::uint64_t evaluations) {
    while (next_budget_ < fixed_budgets.size() && fixed_budgets[next_budget_] <= evaluations) {
        budget_best_[next_budget_] = best_;
        ++next_budget_;
    }
}

target_record target_recorder::finish(std::uint64_t evaluations) {
    record_budgets_through(evaluations);
    target_record record = std::move(record_);
    if (f_opt_sought_) {
        record.first_hits.resize(target_count, 0);
        record.final_best = best_;
    } else if (!improvements_.empty()) {
        record.final_best = improvements_.back().best;
        record.final_evaluation = improvements_.back().evaluation;
        // Thinned on the stack and kept in a block of its own length.
        std::array<trail_point, longest_trail> trail{};
        std::size_t points = 0;
        if (std::isfinite(record.final_best)) {
            // The level of a gap is the smallest whose width is not below it, so a gap above
            // the width of the level below the trail's last (or above the highest level's) has
            // a level the trail does not take: told by one compare, for most of a run's
            // improvements. A gap within it has a level below the last one's, found by walking
            // down the levels from there; the gaps fall, so the walk over the whole trail is no
            // longer than the levels it passes, and takes no logarithm.
            std::int32_t below = highest_trail_level;  // the highest level the trail takes next
            double passed_width = level_width(below);
            for (const improvement& step : improvements_) {
                const double gap = step.best - record.final_best;
                if (!(gap > 0.0)) {
                    break;
                }
                if (gap > passed_width) {
                    continue;
                }
                std::int32_t level = below;
                while (level >= lowest_trail_level && level_width(level - 1) >= gap) {
                    --level;
                }
                if (level < lowest_trail_level) {
                    break;
                }
                trail[points++] = {level, step.evaluation};
                below = level - 1;
                passed_width = level_width(below);
            }
        }
        record.trail.assign(trail.begin(), trail.begin() + static_cast<std::ptrdiff_t>(points));
    } else if (evaluations > 0) {
        // Every value was above the largest double or not a number: no target is reached.
        record.final_evaluation = evaluations;
    }
    record.budget_best.assign(budget_best_.begin(),
                              budget_best_.begin() + static_cast<std::ptrdiff_t>(next_budget_));
    record_ = target_record{};
    improvements_.clear();
    next_target_ = 0;
    next_budget_ = 0;
    evaluations_ = 0;
    best_ = std::numeric_limits<double>::infinity();
    show_below(best_);
    return record;
}

}  // namespace lumora
