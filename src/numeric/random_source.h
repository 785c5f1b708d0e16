#pragma once

#include <cstdint>

#include "numeric/real_vector.h"

namespace lumora {

// The one program-wide pseudo-random generator: a multiplicative congruential generator
// modulo 2^32. Its state is odd from seeding on, so it never yields 0.
extern std::uint32_t random_state;

// The state a clock reading of t seconds gives: its low 32 bits, made odd by adding 1 when
// they are even.
std::uint32_t seed_from_time(std::int64_t t);

// Sets random_state from a clock reading of t seconds (see seed_from_time).
void seed_random_state(std::int64_t t);

// Seeds from the current calendar time; done once at start-up by each front end.
void seed_random_state_from_clock();

// Advances the state and returns it scaled into [0, 1).
double next_uniform();

// One draw per coordinate of a, in index order: a[i] + (b[i] - a[i]) * u. The corners may be
// given in either order.
RealVector uniform_point(const RealVector& a, const RealVector& b);

}  // namespace lumora
