#pragma once

#include <cstdint>

#include "numeric/real_vector.h"

namespace lumora {

// Where the runs of a study start, and the seeds of their random sources. Each is a function
// of the study's seed and the run's index alone, so any part of a study can be run apart from
// the rest and give the same runs.

// The seed of run index's random source: an odd number below 2^32, so that a single run
// seeded with it (lumora-cli --seed) starts from exactly this state.
std::uint32_t run_seed(std::uint64_t study_seed, std::uint64_t index);

// Start index of a study with random starts: a point drawn uniformly in the rectangle of
// corners c0 and c1 (in either order) from a generator of the study's own, apart from any
// random source a run draws from. It lies in the closed rectangle.
RealVector random_start(const RealVector& c0, const RealVector& c1, std::uint64_t study_seed,
                        std::uint64_t index);

// Start index of a K x K grid over the rectangle of two variables: the centre of the cell in
// column index mod K and row index / K, counted from the corner c0.
RealVector grid_start(const RealVector& c0, const RealVector& c1, std::uint32_t K,
                      std::uint64_t index);

}  // namespace lumora
