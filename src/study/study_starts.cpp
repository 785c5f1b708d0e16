#include "study/study_starts.h"

#include <cassert>

namespace lumora {

namespace {

// The SplitMix64 finaliser: a bijection of 64-bit words whose outputs for consecutive inputs
// look independent.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15U;
    x = (x ^ (x >> 30U)) * 0xBF58476D1CE4E5B9U;
    x = (x ^ (x >> 27U)) * 0x94D049BB133111EBU;
    return x ^ (x >> 31U);
}

// Separate streams of the study's seed for the starts and the runs' seeds.
constexpr std::uint64_t start_stream = 0x5354415254U;  // "START"
constexpr std::uint64_t seed_stream = 0x53454544U;     // "SEED"

// A double in [0, 1) from the top 53 bits of a word.
double unit_interval(std::uint64_t word) {
    constexpr double two_to_minus_53 = 1.0 / 9007199254740992.0;
    return static_cast<double>(word >> 11U) * two_to_minus_53;
}

// x moved into the closed interval between a and b, given in either order. A value that is not
// a number stays as it is.
double into_interval(double x, double a, double b) {
    const double low = b < a ? b : a;
    const double high = a > b ? a : b;
    if (x < low) {
        return low;
    }
    if (x > high) {
        return high;
    }
    return x;
}

}  // namespace

std::uint32_t run_seed(std::uint64_t study_seed, std::uint64_t index) {
    const std::uint64_t word = mix(mix(study_seed ^ seed_stream) + index);
    return static_cast<std::uint32_t>(word & 0xFFFFFFFFU) | 1U;
}

RealVector random_start(const RealVector& c0, const RealVector& c1, std::uint64_t study_seed,
                        std::uint64_t index) {
    assert(c1.size() >= c0.size());
    const std::uint64_t run_key = mix(mix(study_seed ^ start_stream) + index);
    RealVector start;
    start.reserve(c0.size());
    for (std::size_t j = 0; j < c0.size(); ++j) {
        const double u = unit_interval(mix(run_key + j));
        // Rounding may carry a + (b - a) u one step past b; the start stays inside.
        start.push_back(into_interval(c0[j] + (c1[j] - c0[j]) * u, c0[j], c1[j]));
    }
    return start;
}

std::uint64_t grid_cell_count(std::uint32_t K, std::size_t n) {
    return n == 1 ? std::uint64_t{K} : std::uint64_t{K} * K;
}

RealVector grid_start(const RealVector& c0, const RealVector& c1, std::uint32_t K,
                      std::uint64_t index) {
    const std::size_t n = c0.size();
    assert(K > 0 && (n == 1 || n == 2) && c1.size() == n);
    const std::uint64_t cells[2] = {index % K, index / K};
    RealVector start;
    for (std::size_t j = 0; j < n; ++j) {
        const double centre = (static_cast<double>(cells[j]) + 0.5) / static_cast<double>(K);
        start.push_back(into_interval(c0[j] + (c1[j] - c0[j]) * centre, c0[j], c1[j]));
    }
    return start;
}

}  // namespace lumora
