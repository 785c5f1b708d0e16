#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace lumora {

// A point of R^n: an owned, growable array of doubles, copied by value.
class RealVector {
  public:
    RealVector() = default;
    RealVector(std::initializer_list<double> components) : components_(components) {}

    [[nodiscard]] std::size_t size() const { return components_.size(); }
    [[nodiscard]] bool empty() const { return components_.empty(); }

    double& operator[](std::size_t i) { return components_[i]; }
    double operator[](std::size_t i) const { return components_[i]; }

    void push_back(double x) { components_.push_back(x); }
    void reserve(std::size_t n) { components_.reserve(n); }
    void clear() { components_.clear(); }
    // n components: the first ones kept, new ones 0.
    void resize(std::size_t n) { components_.resize(n); }
    // Replaces the components by a copy of these, in the storage already held when it is large
    // enough.
    void assign(std::span<const double> components) {
        components_.assign(components.begin(), components.end());
    }

    // The components as one contiguous view, valid until the vector changes its length.
    [[nodiscard]] std::span<const double> components() const { return components_; }

    [[nodiscard]] auto begin() const { return components_.begin(); }
    [[nodiscard]] auto end() const { return components_.end(); }

    friend bool operator==(const RealVector&, const RealVector&) = default;

  private:
    std::vector<double> components_;
};

// n components equal to x. A negative n gives an empty vector; n = 0 means a problem without
// variables, which the program cannot handle: it ends the process with exit status 1.
RealVector filled_vector(std::int32_t n, double x);

// In every operation on two vectors the first operand sets the length of the result; the
// second must be at least as long.
RealVector operator+(const RealVector& a, const RealVector& b);
RealVector operator-(const RealVector& a, const RealVector& b);
RealVector operator*(const RealVector& a, double s);
RealVector operator/(const RealVector& a, double s);
RealVector elementwise_product(const RealVector& a, const RealVector& b);

// Square root of the squares summed in index order; 0 for an empty vector.
double norm(const RealVector& a);

}  // namespace lumora
