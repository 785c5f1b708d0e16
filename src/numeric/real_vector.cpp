/*
 * Builds each vector result in a fresh RealVector and leaves the operands unchanged. The
 * arithmetic operators share one loop, which takes its length from the first operand, while each
 * operator's lambda supplies the component at an index.
 */
#include "numeric/real_vector.h"

#include <cassert>
#include <cmath>
#include <cstdlib>

namespace lumora {

namespace {

template <typename Operation>
RealVector componentwise(const RealVector& a, Operation operation) {
    RealVector result;
    result.reserve(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        result.push_back(operation(i));
    }
    return result;
}

}  // namespace

RealVector filled_vector(std::int32_t n, double x) {
    if (n == 0) {
        std::exit(1);  // NOLINT(concurrency-mt-unsafe): ends the whole program on purpose
    }
    RealVector result;
    // A negative n never enters the loop, so the result stays empty.
    for (std::int32_t i = 0; i < n; ++i) {
        result.push_back(x);
    }
    return result;
}

RealVector operator+(const RealVector& a, const RealVector& b) {
    // With NDEBUG this check vanishes, and a shorter b would be read past its end. A longer b is
    // cut: {1, 2} + {10, 20, 30} gives {11, 22}.
    assert(b.size() >= a.size());
    return componentwise(a, [&](std::size_t i) { return a[i] + b[i]; });
}

RealVector operator-(const RealVector& a, const RealVector& b) {
    assert(b.size() >= a.size());
    return componentwise(a, [&](std::size_t i) { return a[i] - b[i]; });
}

RealVector operator*(const RealVector& a, double s) {
    return componentwise(a, [&](std::size_t i) { return a[i] * s; });
}

RealVector operator/(const RealVector& a, double s) {
    return componentwise(a, [&](std::size_t i) { return a[i] / s; });
}

RealVector elementwise_product(const RealVector& a, const RealVector& b) {
    assert(b.size() >= a.size());
    return componentwise(a, [&](std::size_t i) { return a[i] * b[i]; });
}

double norm(const RealVector& a) {
    double sum = 0.0;
    for (double x : a) {
        // The squares are not scaled, so a component beyond about 1.3e154 in size makes the sum
        // infinite.
        sum += x * x;
    }
    return std::sqrt(sum);
}

}  // namespace lumora
