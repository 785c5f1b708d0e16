#include "study/study_summary.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

#include "support/checked_conversion.h"

namespace lumora {

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Whether a is a better value than b; a value that is not a number is never better, and every
// number is better than one that is not.
bool better_value(double a, double b, bool maximize) {
    if (std::isnan(a)) {
        return false;
    }
    if (std::isnan(b)) {
        return true;
    }
    return maximize ? a > b : a < b;
}

bool all_finite(const RealVector& x) {
    return std::all_of(x.begin(), x.end(), [](double c) { return std::isfinite(c); });
}

double distance(const RealVector& a, const RealVector& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const double d = a[i] - b[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Groups end points into optima. An end point joins the first optimum found (in the order of
// the runs) whose first end point lies closer than radius; otherwise it starts a new one. The
// optima are kept in buckets of the first coordinate, radius wide, so that only the buckets
// next to a point's own are looked at (two on each side, for the rounding of the division).
class optimum_finder {
  public:
    optimum_finder(double radius, bool maximize) : radius_(radius), maximize_(maximize) {}

    // The number of the optimum the run joins, counted in the order found.
    std::uint32_t add(const study_run& run) {
        const std::optional<std::int64_t> bucket = bucket_of(run.point);
        std::optional<std::uint32_t> joined;
        if (bucket) {
            for (std::int64_t b = *bucket - 2; b <= *bucket + 2; ++b) {
                const auto found = buckets_.find(b);
                if (found == buckets_.end()) {
                    continue;
                }
                for (const std::uint32_t k : found->second) {
                    if ((!joined || k < *joined) && distance(run.point, firsts_[k]) < radius_) {
                        joined = k;
                        break;  // a bucket lists its optima in the order found
                    }
                }
            }
        }
        if (joined) {
            study_optimum& optimum = optima_[*joined];
            ++optimum.count;
            if (better_value(run.value, optimum.value, maximize_)) {
                optimum.point = run.point;
                optimum.value = run.value;
            }
            return *joined;
        }
        const auto number = static_cast<std::uint32_t>(optima_.size());
        optima_.push_back({run.point, run.value, 1});
        firsts_.push_back(run.point);
        if (bucket) {
            buckets_[*bucket].push_back(number);
        }
        return number;
    }

    std::vector<study_optimum>& optima() { return optima_; }

  private:
    // The bucket of a point whose coordinates are all finite; a radius that is not positive
    // joins nothing.
    [[nodiscard]] std::optional<std::int64_t> bucket_of(const RealVector& point) const {
        if (point.empty() || !all_finite(point) || !(radius_ > 0.0) || !std::isfinite(radius_)) {
            return std::nullopt;
        }
        // Far enough from the ends of the range that the neighbours' numbers exist.
        constexpr std::int64_t bound = std::int64_t{1} << 62U;
        return std::clamp(truncate_to_int64(std::floor(point[0] / radius_)), -bound, bound);
    }

    double radius_;
    bool maximize_;
    std::vector<study_optimum> optima_;
    std::vector<RealVector> firsts_;
    std::map<std::int64_t, std::vector<std::uint32_t>> buckets_;
};

double median(std::vector<std::uint64_t> counts) {
    if (counts.empty()) {
        return 0.0;
    }
    std::sort(counts.begin(), counts.end());
    const std::size_t middle = counts.size() / 2;
    if (counts.size() % 2 == 1) {
        return static_cast<double>(counts[middle]);
    }
    return (static_cast<double>(counts[middle - 1]) + static_cast<double>(counts[middle])) / 2.0;
}

method_summary summarize_method(std::span<const study_run> runs, study_method method, bool maximize,
                                double reference, const study_judging& judging, double radius) {
    method_summary summary;
    summary.method = method;
    summary.best_value = not_a_number;
    optimum_finder finder(radius, maximize);
    std::vector<std::uint64_t> evaluations;
    std::uint64_t evaluation_sum = 0;
    for (const study_run& run : runs) {
        if (run.method != method) {
            continue;
        }
        ++summary.runs;
        if (better_value(run.value, summary.best_value, maximize)) {
            summary.best_value = run.value;
            summary.best_point = run.point;
        }
        if (std::abs(run.value - reference) <= judging.tolerance) {
            ++summary.successes;
        }
        summary.max_evaluations = std::max(summary.max_evaluations, run.max_evaluations);
        if (run.end_reason == run_end::evaluation_budget) {
            ++summary.budget_reached;
        }
        evaluations.push_back(run.evaluation_count);
        const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - evaluation_sum;
        evaluation_sum += std::min(room, run.evaluation_count);
        summary.optimum_of_run.push_back(finder.add(run));
    }
    if (summary.runs > 0) {
        summary.success_rate =
            static_cast<double>(summary.successes) / static_cast<double>(summary.runs);
        summary.mean_evaluations =
            static_cast<double>(evaluation_sum) / static_cast<double>(summary.runs);
    }
    summary.median_evaluations = median(std::move(evaluations));

    // The best optimum first; a stable sort keeps ties in the order found.
    std::vector<study_optimum>& found = finder.optima();
    std::vector<std::uint32_t> order(found.size());
    std::iota(order.begin(), order.end(), 0U);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return better_value(found[a].value, found[b].value, maximize);
    });
    std::vector<std::uint32_t> position(found.size());
    summary.optima.reserve(found.size());
    for (std::uint32_t p = 0; p < order.size(); ++p) {
        position[order[p]] = p;
        summary.optima.push_back(std::move(found[order[p]]));
    }
    for (std::uint32_t& k : summary.optimum_of_run) {
        k = position[k];
    }
    return summary;
}

}  // namespace

double default_cluster_radius(const RealVector& c0, const RealVector& c1) {
    return 1e-3 * distance(c0, c1);
}

study_summary summarize_study(std::span<const study_run> runs, bool maximize, const RealVector& c0,
                              const RealVector& c1, const study_judging& judging) {
    assert(std::is_sorted(runs.begin(), runs.end(), runs_in_order));
    study_summary summary;
    summary.maximize = maximize;
    summary.tolerance = judging.tolerance;
    summary.cluster_radius = judging.cluster_radius.value_or(default_cluster_radius(c0, c1));
    summary.reference_is_target = judging.target.has_value();
    if (judging.target) {
        summary.reference = *judging.target;
    } else {
        summary.reference = not_a_number;
        for (const study_run& run : runs) {
            if (better_value(run.value, summary.reference, maximize)) {
                summary.reference = run.value;
            }
        }
    }
    for (const study_method method : {study_method::cauchy, study_method::random}) {
        const bool present = std::any_of(
            runs.begin(), runs.end(), [method](const study_run& r) { return r.method == method; });
        if (present) {
            summary.methods.push_back(summarize_method(runs, method, maximize, summary.reference,
                                                       judging, summary.cluster_radius));
        }
    }
    return summary;
}

}  // namespace lumora
