#pragma once

#include <cstdint>

#include "numeric/real_vector.h"

namespace lumora {

// A pseudo-random generator: a multiplicative congruential generator modulo 2^32. Its state is
// odd from seeding on, so it never yields 0. A run draws from the source it is given; the
// program-wide source below serves the window's runs and a single run of lumora-cli, and a
// study gives each of its runs a source of its own.
class random_source {
  public:
    // A source in the given state, which should be odd (see seed_from_time).
    explicit constexpr random_source(std::uint32_t initial_state = 1) : state(initial_state) {}

    // Advances the state and returns it scaled into [0, 1).
    double next_uniform();

    // One draw per coordinate of a, in index order: a[i] + (b[i] - a[i]) * u. The corners may
    // be given in either order.
    RealVector uniform_point(const RealVector& a, const RealVector& b);
    // The same draws and the same point, written into point, in the storage it holds when that
    // is large enough.
    void uniform_point_into(const RealVector& a, const RealVector& b, RealVector& point);

    std::uint32_t state;
};

// The program-wide source.
random_source& program_random_source();

// The program-wide source's state.
extern std::uint32_t& random_state;

// The state a clock reading of t seconds gives: its low 32 bits, made odd by adding 1 when
// they are even.
std::uint32_t seed_from_time(std::int64_t t);

// Sets random_state from a clock reading of t seconds (see seed_from_time).
void seed_random_state(std::int64_t t);

// Seeds from the current calendar time; done once at start-up by each front end.
void seed_random_state_from_clock();

// The program-wide source's next_uniform and uniform_point.
double next_uniform();
RealVector uniform_point(const RealVector& a, const RealVector& b);

}  // namespace lumora
