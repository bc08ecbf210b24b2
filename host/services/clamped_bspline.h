#pragma once
// ClampedBSpline: the B-spline basis of one parameter direction of the
// host's surface patches: `count` basis functions of degree `degree` over
// [0, 1] on clamped uniform knots (degree + 1 knots at 0 and at 1, the
// interior knots k / (count - degree) for k = 1..count - degree - 1). The
// functions are non-negative and sum to 1 everywhere on [0, 1], so a patch
// built on them passes through its corner control points and a net whose
// control points lie on a plane gives a patch on that plane.
//
// At a parameter t at most degree + 1 functions are non-zero: those of
// indices first .. first + degree (see evaluate). Parameters outside [0, 1]
// are taken at the nearest end.

#include <vector>

class ClampedBSpline {
public:
    // Values and derivatives of the non-zero functions at one parameter:
    // value(d, k) is the d-th derivative (d = 0, 1, 2) of function
    // first + k (k = 0..degree).
    struct Values {
        int first = 0;
        std::vector<double> table;  // 3 x (degree + 1), derivative-major
        int width = 0;              // degree + 1
        double value(int d, int k) const { return table[static_cast<std::size_t>(d * width + k)]; }
    };

    // count >= 2 functions; the degree is taken between 1 and count - 1.
    ClampedBSpline(int count, int degree);

    int count() const { return count_; }
    int degree() const { return degree_; }
    const std::vector<double>& knots() const { return knots_; }

    // The non-zero functions at t with their first `derivatives` (0..2)
    // derivatives (the rows beyond are left as they were).
    void evaluate(double t, int derivatives, Values& out) const;

    // gram(d)[i * count + j] = the integral over [0, 1] of the d-th
    // derivatives of functions i and j multiplied (d = 0, 1, 2), by
    // Gauss-Legendre quadrature on every knot span: exact up to rounding for
    // degrees up to 4.
    std::vector<double> gram(int d) const;
    int spans() const { return count_ - degree_; }
    // moments(d, power)[i]: the integral over [0, 1] of the d-th derivative
    // of function i (d = 0, 1, 2) times (t - 0.5)^power; exact up to
    // rounding for power <= degree + 1.
    std::vector<double> moments(int d, int power) const;

private:
    // The integrals of gram over each knot span alone: span s (0 .. spans -
    // 1) covers the functions s .. s + degree, and spanGram(d)[s][i *
    // (degree + 1) + j] is the integral over it for functions s + i and
    // s + j.
    std::vector<std::vector<double>> spanGram(int d) const;
    // The knot span holding t: the index s with knots[s] <= t < knots[s + 1]
    // (the last non-empty span for t = 1).
    int spanOf(double t) const;

    int count_;
    int degree_;
    std::vector<double> knots_;
};
