/*
 * Prints a run's path as text in three forms: bare points, one objective value per point, or a CSV
 * table of progress. The writers walk the path in index order and send each double through one
 * formatter, so equal numbers read the same in each output. Objective values are computed again
 * from the stored points, while evaluation counts come from the caller and are matched to elements
 * by index.
 */
#include "cli/trace_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "optimization/method_catalog.h"

namespace lumora {

namespace {

void write_coordinate(std::ostream& stream, double x) {
    // 17 significant digits need at most 24 characters here, as in -1.7976931348623157e+308, so
    // the conversion cannot run out of room.
    std::array<char, 64> buffer{};
    const std::to_chars_result result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                      x, std::chars_format::general, 17);
    stream.write(buffer.data(), result.ptr - buffer.data());
}

// Whether value a is better than b for the run; values that are not finite never are.
bool better_value(double a, const std::optional<double>& b, bool maximize) {
    if (!std::isfinite(a)) {
        return false;
    }
    // With no best yet, the first finite value wins; after that a tie keeps the earlier one.
    return !b || (maximize ? a > *b : a < *b);
}

// The evaluations by the time element i was kept: 0 for the start and past the counts given.
std::uint64_t evaluations_at(std::span<const std::uint64_t> evaluations, std::size_t i) {
    // The counts have no entry for the start, hence the shift by one: with counts {5, 9}, element
    // 2 gets 9 and element 3 gets 0.
    return i == 0 || i > evaluations.size() ? std::uint64_t{0} : evaluations[i - 1];
}

}  // namespace

void write_trace(std::ostream& stream, const optimization_run& result) {
    const path_store& path = result.approximations();
    const std::size_t count = path.size();
    for (std::size_t i = 0; i < count; ++i) {
        const char* separator = "";
        for (const double x : path[i]) {
            stream << separator;
            write_coordinate(stream, x);
            separator = " ";
        }
        stream << "\n";
    }
}

void write_values(std::ostream& stream, const optimization_run& result,
                  std::optional<std::span<const std::uint64_t>> evaluations) {
    const path_store& path = result.approximations();
    const std::size_t count = path.size();
    for (std::size_t i = 0; i < count; ++i) {
        // An empty span still counts as given, and then each line starts with 0.
        if (evaluations) {
            stream << evaluations_at(*evaluations, i) << " ";
        } else {
            stream << i << " ";
        }
        write_coordinate(stream, result.problem.objective->value(path.point(i)));
        stream << "\n";
    }
}

void write_steps(std::ostream& stream, const optimization_run& result,
                 std::span<const std::uint64_t> evaluations) {
    const path_store& path = result.approximations();
    const bool maximize = result.problem.sought == extremum::maximum;
    const bool gradient = uses_gradient(result.kind());
    // Kept across rows so that its buffers are reused; each gradient costs two objective
    // evaluations per variable.
    gradient_finder finder;
    std::optional<double> best;
    RealVector previous;
    stream << "step,evaluations,value,best,gradient_norm,step_length\n";
    for (std::size_t i = 0; i < path.size(); ++i) {
        const RealVector x = path.point(i);
        const double value = result.problem.objective->value(x);
        if (better_value(value, best, maximize)) {
            best = value;
        }
        stream << i << ",";
        stream << evaluations_at(evaluations, i);
        stream << ",";
        write_coordinate(stream, value);
        stream << ",";
        // When minimizing, values nan, 3, 5 give an empty field, 3, 3.
        if (best) {
            write_coordinate(stream, *best);
        }
        stream << ",";
        if (gradient) {
            write_coordinate(stream, norm(finder.at(*result.problem.objective, x)));
        }
        stream << ",";
        if (i > 0) {
            write_coordinate(stream, norm(x - previous));
        }
        stream << "\n";
        // Must follow the step length, which needs the preceding element.
        previous = x;
    }
}

}  // namespace lumora
