#pragma once
// The fitting schemes of the grid smoother (Grid_Smoother): a scheme takes
// the depths of the cells of one window neighbourhood at their (column,
// row) offsets from the centre and answers the fitted depth at the centre.
//
// Grid_Smoother_Polynomial (radius r, degree d) fits a bivariate polynomial
// of t = (d + 2)(d + 1) / 2 terms by least squares: `add` sums each
// offset's monomial products into the t x t normal matrix and value x
// monomials into the right-hand side; `evaluate` factorises a copy of the
// matrix (LU with partial pivoting), solves and answers the constant term,
// the fitted value at offset (0, 0). The monomials of every offset of the
// window and their pairwise products are computed once, at construction.
// Grid_Smoother_Linear is degree 1 with monomials (i, j, 1);
// Grid_Smoother_Quadric degree 2 with (i^2, i j, j^2, i, j, 1), the
// constant last. One scheme object serves one worker.

#include <vector>

#include "geometry/matrix.h"
#include "geometry/vector.h"

class Grid_Smoother_Scheme {
public:
    virtual ~Grid_Smoother_Scheme() = default;  // slot 0
    // slot 1: starts a new fit.
    virtual void begin() = 0;
    // slot 2: one cell at column offset i and row offset j with its depth.
    virtual void add(int i, int j, double value) = 0;
    // slot 3: the fitted value at the centre.
    virtual double evaluate() = 0;
};

class Grid_Smoother_Polynomial : public Grid_Smoother_Scheme {
public:
    static constexpr int kMaxTerms = 6;

    Grid_Smoother_Polynomial(int radius, int degree);
    Grid_Smoother_Polynomial(const Grid_Smoother_Polynomial&) = delete;
    Grid_Smoother_Polynomial& operator=(const Grid_Smoother_Polynomial&) = delete;

    void begin() override;
    void add(int i, int j, double value) override;
    double evaluate() override;

    int terms() const { return terms_; }

private:
    // The monomials of offset (i, j), the constant last.
    void monomials(int i, int j, double* out) const;
    int offsetIndex(int i, int j) const { return (j + radius_) * (2 * radius_ + 1) + i + radius_; }

    int radius_;
    int degree_;
    int terms_;
    // Per offset: its t monomials, then its t (t + 1) / 2 pairwise products
    // (upper triangle, row by row).
    std::vector<double> monomials_;
    std::vector<double> products_;
    // Maps matrix entry (a, b) to its product's place in the upper triangle.
    int productOf_[kMaxTerms][kMaxTerms] = {};
    // The sums of the products (upper triangle); the matrix is filled from
    // them at evaluate.
    double sums_[kMaxTerms * (kMaxTerms + 1) / 2] = {};
    double factor_[kMaxTerms * kMaxTerms] = {};
    double rhs_[kMaxTerms] = {};
    double solution_[kMaxTerms] = {};
    double* factorRows_[kMaxTerms] = {};
    int pivot_[kMaxTerms] = {};
};

class Grid_Smoother_Linear : public Grid_Smoother_Polynomial {
public:
    explicit Grid_Smoother_Linear(int radius) : Grid_Smoother_Polynomial(radius, 1) {}
};

class Grid_Smoother_Quadric : public Grid_Smoother_Polynomial {
public:
    explicit Grid_Smoother_Quadric(int radius) : Grid_Smoother_Polynomial(radius, 2) {}
};
