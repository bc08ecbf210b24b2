/*
 * Fits a small polynomial to scattered cell values through the normal equations, with all work
 * that depends only on the offsets tabulated in the constructor. A fit is begin, then add for the
 * cells, then evaluate; the sums live in members, so without begin the previous fit would leak
 * into the next.
 */
#include "grid/grid_smoother_scheme.h"

#include <algorithm>

#include "geometry/direct_solvers.h"

// Degree 1 gives 3 x 2 / 2 = 3 terms and degree 2 gives 4 x 3 / 2 = 6, so the clamp keeps t within
// kMaxTerms, which sizes the fixed arrays.
Grid_Smoother_Polynomial::Grid_Smoother_Polynomial(int radius, int degree)
    : radius_(std::max(radius, 0)),
      degree_(std::clamp(degree, 1, 2)),
      terms_((degree_ + 2) * (degree_ + 1) / 2) {
    const int t = terms_;
    const int pairs = t * (t + 1) / 2;
    int k = 0;
    // For t = 3 the pairs (0,0), (0,1), (0,2), (1,1), (1,2), (2,2) take places 0 to 5, and (b, a)
    // shares the place of (a, b).
    for (int a = 0; a < t; ++a)
        for (int b = a; b < t; ++b, ++k)
            productOf_[a][b] = productOf_[b][a] = k;
    const int side = 2 * radius_ + 1;
    monomials_.assign(static_cast<size_t>(side) * side * t, 0.0);
    products_.assign(static_cast<size_t>(side) * side * pairs, 0.0);
    for (int j = -radius_; j <= radius_; ++j)
        for (int i = -radius_; i <= radius_; ++i) {
            const size_t o = static_cast<size_t>(offsetIndex(i, j));
            double* m = &monomials_[o * t];
            monomials(i, j, m);
            double* p = &products_[o * pairs];
            for (int a = 0; a < t; ++a)
                for (int b = a; b < t; ++b)
                    p[productOf_[a][b]] = m[a] * m[b];
        }
    for (int a = 0; a < t; ++a)
        factorRows_[a] = factor_ + a * t;
}

void Grid_Smoother_Polynomial::monomials(int i, int j, double* out) const {
    if (degree_ == 1) {
        out[0] = i;
        out[1] = j;
        out[2] = 1;
        return;
    }
    out[0] = double(i) * i;
    out[1] = double(i) * j;
    out[2] = double(j) * j;
    out[3] = i;
    out[4] = j;
    out[5] = 1;
}

void Grid_Smoother_Polynomial::begin() {
    std::fill(std::begin(sums_), std::end(sums_), 0.0);
    std::fill(std::begin(rhs_), std::end(rhs_), 0.0);
}

void Grid_Smoother_Polynomial::add(int i, int j, double value) {
    // The tables hold no entry beyond the window, so such an offset is dropped instead of indexing
    // past them.
    if (i < -radius_ || i > radius_ || j < -radius_ || j > radius_) return;
    const int t = terms_;
    const size_t o = static_cast<size_t>(offsetIndex(i, j));
    const double* m = &monomials_[o * t];
    const double* p = &products_[o * (t * (t + 1) / 2)];
    for (int a = 0; a < t; ++a)
        rhs_[a] += value * m[a];
    const int pairs = t * (t + 1) / 2;
    for (int k = 0; k < pairs; ++k)
        sums_[k] += p[k];
}

double Grid_Smoother_Polynomial::evaluate() {
    const int t = terms_;
    for (int a = 0; a < t; ++a)
        for (int b = 0; b < t; ++b)
            factor_[a * t + b] = sums_[productOf_[a][b]];
    Matrix factor(t, t, factor_, factorRows_);
    luFactor(factor, pivot_);
    std::copy(rhs_, rhs_ + t, solution_);
    Vector x(t, solution_);
    luSolve(factor, pivot_, x, true);
    // Relies on monomials() writing the constant last; reordering the terms there means changing
    // this index.
    return solution_[t - 1];
}
