#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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

    static constexpr std::uint32_t multiplier = 663608941U;  // 0x278DDE6D
    // Slightly larger than 2^-32 (2.3283064365386963e-10); this exact constant is the scale.
    static constexpr double scale = 2.32830643654e-10;

    // Advances the state and returns it scaled into [0, 1). Defined here, as a random search
    // draws 1 + n numbers per trial.
    double next_uniform() {
        state = state * multiplier;  // unsigned arithmetic wraps modulo 2^32
        return static_cast<double>(state) * scale;
    }

    // The number next_uniform gives when it reaches the state start * power (modulo 2^32): the
    // state as a double, exactly, from its 32 bits under the exponent of 2^52, less 2^52. The
    // same value as a conversion, in steps that run side by side.
    [[gnu::always_inline]] static double uniform_at(std::uint32_t start, std::uint32_t power) {
        const std::uint64_t bits =
            0x4330000000000000ULL | (std::uint64_t{start} * power & 0xFFFFFFFFULL);
        return (std::bit_cast<double>(bits) - 0x1p52) * scale;
    }

    // One draw per coordinate of a, in index order: a[i] + (b[i] - a[i]) * u. The corners may
    // be given in either order.
    RealVector uniform_point(const RealVector& a, const RealVector& b);
    // The same draws and the same point, written into point, in the storage it holds when that
    // is large enough.
    void uniform_point_into(const RealVector& a, const RealVector& b, RealVector& point);
    // The same again, the states of the draws found apart from one another: the state k draws
    // ahead is the state times multiplier^k (modulo 2^32), with powers[k - 1] = multiplier^k
    // for k up to the number of coordinates at least (multiplier_powers). The draws do not
    // wait for one another, and the state and the point are those of uniform_point.
    void uniform_point_into(const RealVector& a, const RealVector& b, RealVector& point,
                            std::span<const std::uint32_t> powers);
    // The same draws in the box a..b, each coordinate then cut back to [lo[i], hi[i]]: lowered to
    // hi[i] where above it, then raised to lo[i] where below it; a coordinate that is not a
    // number fails both tests and stays as it is. The random search's trials near its point.
    void uniform_box_point_into(const RealVector& a, const RealVector& b, const RealVector& lo,
                                const RealVector& hi, RealVector& point,
                                std::span<const std::uint32_t> powers);
    // The same, with each coordinate i passed through cut(i, x) before it is stored: a point cut
    // back to a box is written once.
    template <typename Cut>
    void uniform_point_into(const RealVector& a, const RealVector& b, RealVector& point,
                            std::span<const std::uint32_t> powers, Cut cut) {
        const std::size_t n = a.size();
        point.resize(n);
        const std::uint32_t start = state;
        for (std::size_t i = 0; i < n; ++i) {
            point[i] = cut(i, a[i] + (b[i] - a[i]) * uniform_at(start, powers[i]));
        }
        if (n > 0) {
            state = start * powers[n - 1];
        }
    }

    std::uint32_t state;
};

// Whether the two draw loops above (uniform_point_into with powers, uniform_box_point_into) run
// four coordinates at a time, with the processor's AVX2 instructions, rather than two: they do
// where the processor has them, unless allow_wide_draws(false) was called. The numbers are the
// same either way. allow_wide_draws(true) returns to the processor's choice; it returns whether
// wide draws are then in use. Meant for tests and measurements, before any run starts.
[[nodiscard]] bool wide_draws();
bool allow_wide_draws(bool allowed);

// multiplier^1, ..., multiplier^count modulo 2^32, in order.
std::vector<std::uint32_t> multiplier_powers(std::size_t count);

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
