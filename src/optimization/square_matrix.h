#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "numeric/real_vector.h"

namespace lumora {

// A dense n x n matrix of doubles, stored by rows, for the few variables of a problem.
class square_matrix {
  public:
    square_matrix() = default;
    explicit square_matrix(std::size_t n) : n_(n), entries_(n * n, 0.0) {}
    static square_matrix identity(std::size_t n);

    [[nodiscard]] std::size_t size() const { return n_; }
    double& operator()(std::size_t i, std::size_t j) { return entries_[i * n_ + j]; }
    double operator()(std::size_t i, std::size_t j) const { return entries_[i * n_ + j]; }

  private:
    std::size_t n_ = 0;
    std::vector<double> entries_;
};

// A v, summed in column order for each row.
RealVector operator*(const square_matrix& A, const RealVector& v);

// The lower triangular L with L L^T = A, for a symmetric A; nothing when A is not positive
// definite (a pivot that is not positive, or not a number).
std::optional<square_matrix> cholesky_factor(const square_matrix& A);

// The x with L L^T x = b, for the factor L of cholesky_factor.
RealVector cholesky_solve(const square_matrix& L, const RealVector& b);

}  // namespace lumora
