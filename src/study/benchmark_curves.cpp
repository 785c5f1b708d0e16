/*
 * Adds the curves of several problems together method by method, prints them and the sums as one
 * table, and derives a seed for each problem. The sums are taken over raw counts, and curves_csv
 * forms the ratios when the table is written, so a problem with more runs weighs more. The table
 * function does not compute the sums; it expects them as its second argument.
 */
#include "study/benchmark_curves.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "study/curves_csv.h"

namespace lumora {

namespace {

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        // Without the cast, a byte above 0x7F would be sign-extended where char is signed, and the
        // hash, and with it the seed, would differ between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::uint64_t splitmix64_finalizer(std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31U);
}

std::uint64_t saturating_sum(std::uint64_t a, std::uint64_t b) {
    // Comparing with max - b avoids the overflow itself: for a = max - 1 and b = 3 the result
    // stays at max instead of wrapping to 1.
    return a > std::numeric_limits<std::uint64_t>::max() - b
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

void add_curves(method_curves& sum, const method_curves& part) {
    sum.runs += part.runs;
    for (const auto& [evaluations, count] : part.first_hits) {
        sum.first_hits[evaluations] += count;
    }
    for (std::size_t k = 0; k < target_count; ++k) {
        sum.successes[k] += part.successes[k];
        sum.spent[k] = saturating_sum(sum.spent[k], part.spent[k]);
    }
    // at_budget has a row beyond the fixed budgets, which curves_csv prints as "final", so the
    // loop runs over its own size.
    for (std::size_t b = 0; b < sum.at_budget.size(); ++b) {
        for (std::size_t k = 0; k < target_count; ++k) {
            sum.at_budget[b][k] += part.at_budget[b][k];
        }
        for (std::size_t m = 0; m <= target_count; ++m) {
            sum.reached_first[b][m] += part.reached_first[b][m];
        }
    }
    sum.max_evaluations = std::max(sum.max_evaluations, part.max_evaluations);
}

}  // namespace

std::uint64_t benchmark_problem_seed(std::uint64_t seed, std::string_view problem) {
    return splitmix64_finalizer(seed ^ fnv1a(problem)) & 0x7fff'ffff'ffff'ffffULL;
}

runtime_curves aggregate_curves(std::span<const runtime_curves> problems) {
    runtime_curves aggregate;
    if (!problems.empty()) {
        aggregate.source = problems.front().source;
        aggregate.f_opt = problems.front().f_opt;
        aggregate.maximize = problems.front().maximize;
    }
    std::vector<std::optional<method_curves>> by_method;
    for (const runtime_curves& curves : problems) {
        aggregate.runs_without_record += curves.runs_without_record;
        aggregate.hint_missed = aggregate.hint_missed || curves.hint_missed;
        for (const method_curves& method : curves.methods) {
            const auto slot = static_cast<std::size_t>(method.method);
            // The enum value is the index, which puts the output in enum order whatever order the
            // problems list: values 2 then 0 give three slots, with slot 1 left empty and skipped
            // below.
            if (by_method.size() <= slot) {
                by_method.resize(slot + 1);
            }
            if (!by_method[slot]) {
                by_method[slot].emplace();
                by_method[slot]->method = method.method;
            }
            add_curves(*by_method[slot], method);
        }
    }
    for (std::optional<method_curves>& method : by_method) {
        if (method) {
            aggregate.methods.push_back(std::move(*method));
        }
    }
    return aggregate;
}

namespace {

// The rows of a curves_csv table, each led by the problem's column.
void append_rows(std::string& text, std::string_view problem, const runtime_curves& curves) {
    const std::string table = curves_csv(curves);
    std::size_t begin = table.find('\n') + 1;  // past the header
    // Each row ends in a line feed, so the search finds one for every row, and end + 1 - begin
    // copies it too.
    while (begin < table.size()) {
        const std::size_t end = table.find('\n', begin);
        text.append(problem).append(",").append(table, begin, end + 1 - begin);
        begin = end + 1;
    }
}

}  // namespace

std::string benchmark_curves_csv(std::span<const named_curves> problems,
                                 const runtime_curves& aggregate) {
    std::string text = "problem,method,kind,evaluations,delta_f,value\n";
    for (const named_curves& problem : problems) {
        append_rows(text, problem.problem, *problem.curves);
    }
    append_rows(text, "all", aggregate);
    return text;
}

}  // namespace lumora
