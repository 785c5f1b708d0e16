#include "numeric/random_source.h"

#include <cassert>
#include <ctime>

namespace lumora {

namespace {

constinit random_source program_source{1};

}  // namespace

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
