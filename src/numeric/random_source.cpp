#include "numeric/random_source.h"

#include <bit>
#include <cassert>
#include <ctime>

namespace lumora {

namespace {

constinit random_source program_source{1};

// The draws of uniform_point_into with powers, from the state start: coordinate i from the
// state start * powers[i], as a + (b - a) * u, then passed through cut. Inlined into each loop
// below, so that each is compiled for its own instruction set.
template <typename Cut>
[[gnu::always_inline]] inline void draw(std::uint32_t start, const double* a, const double* b,
                                        const std::uint32_t* powers, double* point, std::size_t n,
                                        Cut cut) {
    for (std::size_t i = 0; i < n; ++i) {
        point[i] = cut(i, a[i] + (b[i] - a[i]) * random_source::uniform_at(start, powers[i]));
    }
}

// A coordinate kept as drawn.
struct uncut {
    double operator()(std::size_t /*i*/, double c) const { return c; }
};

// A coordinate cut back to [lo[i], hi[i]] as uniform_box_point_into says.
struct cut_back {
    const double* lo;
    const double* hi;
    double operator()(std::size_t i, double c) const {
        const double lowered = hi[i] < c ? hi[i] : c;
        return lo[i] > lowered ? lo[i] : lowered;
    }
};

// Each loop twice: for any x86-64 processor (two coordinates at a time), and for one with AVX2
// (four). AVX2 brings no fused multiply-add, and the build contracts none, so both give the
// same numbers.
void draw_plain(std::uint32_t start, const double* a, const double* b, const std::uint32_t* powers,
                double* point, std::size_t n) {
    draw(start, a, b, powers, point, n, uncut{});
}

[[gnu::target("avx2")]] void draw_wide(std::uint32_t start, const double* a, const double* b,
                                       const std::uint32_t* powers, double* point, std::size_t n) {
    draw(start, a, b, powers, point, n, uncut{});
}

void draw_box_plain(std::uint32_t start, const double* a, const double* b, cut_back cut,
                    const std::uint32_t* powers, double* point, std::size_t n) {
    draw(start, a, b, powers, point, n, cut);
}

[[gnu::target("avx2")]] void draw_box_wide(std::uint32_t start, const double* a, const double* b,
                                           cut_back cut, const std::uint32_t* powers, double* point,
                                           std::size_t n) {
    draw(start, a, b, powers, point, n, cut);
}

bool processor_has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

// Whether the wide loops are used; set once at start-up, changed only by allow_wide_draws.
bool use_wide_draws = processor_has_avx2();  // NOLINT(*-avoid-non-const-global-variables)

// Below this many coordinates a point is drawn by the plain loop: the wide one would do little
// more than its remainder.
constexpr std::size_t wide_minimum = 8;

}  // namespace

bool wide_draws() {
    return use_wide_draws;
}

bool allow_wide_draws(bool allowed) {
    use_wide_draws = allowed && processor_has_avx2();
    return use_wide_draws;
}

void random_source::uniform_point_into(const RealVector& a, const RealVector& b, RealVector& point,
                                       std::span<const std::uint32_t> powers) {
    const std::size_t n = a.size();
    assert(b.size() >= n && powers.size() >= n);
    point.resize(n);
    if (n == 0) {
        return;
    }
    const std::uint32_t start = state;
    double* const out = &point[0];
    if (use_wide_draws && n >= wide_minimum) {
        draw_wide(start, a.components().data(), b.components().data(), powers.data(), out, n);
    } else {
        draw_plain(start, a.components().data(), b.components().data(), powers.data(), out, n);
    }
    state = start * powers[n - 1];
}

void random_source::uniform_box_point_into(const RealVector& a, const RealVector& b,
                                           const RealVector& lo, const RealVector& hi,
                                           RealVector& point,
                                           std::span<const std::uint32_t> powers) {
    const std::size_t n = a.size();
    assert(b.size() >= n && lo.size() >= n && hi.size() >= n && powers.size() >= n);
    point.resize(n);
    if (n == 0) {
        return;
    }
    const std::uint32_t start = state;
    double* const out = &point[0];
    const cut_back cut{lo.components().data(), hi.components().data()};
    if (use_wide_draws && n >= wide_minimum) {
        draw_box_wide(start, a.components().data(), b.components().data(), cut, powers.data(), out,
                      n);
    } else {
        draw_box_plain(start, a.components().data(), b.components().data(), cut, powers.data(), out,
                       n);
    }
    state = start * powers[n - 1];
}

std::uint32_t& random_state = program_source.state;

RealVector random_source::uniform_point(const RealVector& a, const RealVector& b) {
    RealVector result;
    uniform_point_into(a, b, result);
    return result;
}

void random_source::uniform_point_into(const RealVector& a, const RealVector& b,
                                       RealVector& point) {
    assert(b.size() >= a.size());
    point.clear();
    point.reserve(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double u = next_uniform();
        point.push_back(a[i] + (b[i] - a[i]) * u);
    }
}

std::vector<std::uint32_t> multiplier_powers(std::size_t count) {
    std::vector<std::uint32_t> powers;
    powers.reserve(count);
    std::uint32_t power = 1;
    for (std::size_t k = 0; k < count; ++k) {
        power *= random_source::multiplier;
        powers.push_back(power);
    }
    return powers;
}

random_source& program_random_source() {
    return program_source;
}

std::uint32_t seed_from_time(std::int64_t t) {
    auto state = static_cast<std::uint32_t>(static_cast<std::uint64_t>(t) & 0xFFFFFFFFU);
    if (state % 2 == 0) {
        // Cannot wrap, as the largest even state is 0xFFFFFFFE; readings 10 and 11 both give 11.
        state += 1;
    }
    return state;
}

void seed_random_state(std::int64_t t) {
    random_state = seed_from_time(t);
}

void seed_random_state_from_clock() {
    seed_random_state(static_cast<std::int64_t>(std::time(nullptr)));
}

double next_uniform() {
    return program_source.next_uniform();
}

RealVector uniform_point(const RealVector& a, const RealVector& b) {
    return program_source.uniform_point(a, b);
}

}  // namespace lumora
