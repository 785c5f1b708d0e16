/*
 * Factors a symmetric positive definite matrix as L L^T and solves linear systems with the factor,
 * beside an identity and a product. A solve takes two stages: cholesky_factor once per matrix,
 * then, if it returned a factor, cholesky_solve for each right-hand side.
 */
#include "optimization/square_matrix.h"

#include <cmath>

namespace lumora {

square_matrix square_matrix::identity(std::size_t n) {
    square_matrix I(n);
    for (std::size_t i = 0; i < n; ++i) {
        I(i, i) = 1.0;
    }
    return I;
}

RealVector operator*(const square_matrix& A, const RealVector& v) {
    RealVector product;
    product.reserve(A.size());
    for (std::size_t i = 0; i < A.size(); ++i) {
        double sum = 0.0;
        for (std::size_t j = 0; j < A.size(); ++j) {
            sum += A(i, j) * v[j];
        }
        product.push_back(sum);
    }
    return product;
}

std::optional<square_matrix> cholesky_factor(const square_matrix& A) {
    const std::size_t n = A.size();
    square_matrix L(n);
    for (std::size_t j = 0; j < n; ++j) {
        // Only the diagonal and lower triangle of A are read. For rows (4, 2) and (2, 5), L(0,0) =
        // 2, L(1,0) = 2 / 2 = 1 and L(1,1) = sqrt(5 - 1) = 2.
        double pivot = A(j, j);
        for (std::size_t k = 0; k < j; ++k) {
            pivot -= L(j, k) * L(j, k);
        }
        // Negated because a NaN compares false with everything and must end here too.
        if (!(pivot > 0.0)) {
            return std::nullopt;
        }
        L(j, j) = std::sqrt(pivot);
        for (std::size_t i = j + 1; i < n; ++i) {
            double entry = A(i, j);
            for (std::size_t k = 0; k < j; ++k) {
                entry -= L(i, k) * L(j, k);
            }
            L(i, j) = entry / L(j, j);
        }
    }
    return L;
}

RealVector cholesky_solve(const square_matrix& L, const RealVector& b) {
    const std::size_t n = L.size();
    RealVector y = b;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < i; ++k) {
            y[i] -= L(i, k) * y[k];
        }
        y[i] /= L(i, i);
    }
    // Solves L^T x = y in place, last row first, so each y[k] with k > i already holds x. Row i of
    // L^T is column i of L, hence L(k, i).
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t k = i + 1; k < n; ++k) {
            y[i] -= L(k, i) * y[k];
        }
        y[i] /= L(i, i);
    }
    return y;
}

}  // namespace lumora
