#pragma once

#include <cstddef>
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

// The cells of a grid of side K over a rectangle of n variables, one or two: K along an
// interval, K x K over a rectangle.
std::uint64_t grid_cell_count(std::uint32_t K, std::size_t n);

// Start index of a grid of side K over the rectangle of one or two variables: the centre of the
// cell in column index mod K and, for two, row index / K, counted from the corner c0.
RealVector grid_start(const RealVector& c0, const RealVector& c1, std::uint32_t K,
                      std::uint64_t index);

}  // namespace lumora
