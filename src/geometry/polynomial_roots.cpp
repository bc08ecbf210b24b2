/*
 * Closed-form real roots; no function calls another or shares state. The quadratic solvers branch
 * on the discriminant and drop to the linear equation when the leading coefficient vanishes. The
 * cubic solver picks Cardano's formula or the trigonometric one by the sign of its discriminant.
 * Root slots beyond those found are left unwritten.
 */
#include "geometry/polynomial_roots.h"

#include <cmath>
#include <numbers>

#include "geometry/scalar_helpers.h"

namespace {}  // namespace

bool quadraticRoots(double a, double b, double c, double* r1, double* r2) {
    if (a != 0.0) {
        double disc = b * b - 4 * a * c;
        if (disc < 0) return false;
        double m = -b / (2 * a);
        if (disc == 0.0) {
            *r1 = *r2 = m;
        } else {
            // g takes the sign of a, so for negative a r1 is the larger root: -x^2 + 4 gives g =
            // -2, r1 = 2, r2 = -2.
            double g = std::sqrt(disc) / (2 * a);
            *r1 = m - g;
            *r2 = m + g;
        }
        return true;
    }
    if (b == 0.0) return false;
    *r1 = *r2 = -c / b;
    return true;
}

void quadraticRootsTol(double a, double b, double c, double e, int* count, double roots[2]) {
    *count = 0;
    if (std::fabs(a) <= e) {
        if (std::fabs(b) < e) return;
        roots[0] = -c / b;
        *count = 1;
        return;
    }
    double disc = b * b - 4 * a * c;
    if (disc < 0) return;
    double l = std::sqrt(disc);
    // The tolerance is compared with the square root of the discriminant, not with the
    // discriminant itself.
    if (l < e) {
        roots[0] = (l - b) / (2 * a);
        *count = 1;
        return;
    }
    double first = (l - b) / (2 * a), second = (-b - l) / (2 * a);
    roots[0] = first > second ? first : second;
    roots[1] = first > second ? second : first;
    *count = 2;
}

void cubicRoots(double a, double b, double c, int* count, double roots[3]) {
    // Shift to the inflection point s: the depressed cubic t^3 + p t + q.
    double s = -a / 3;
    double q = s * s * s + a * s * s + b * s + c;
    double p = b + 3 * s * s + 2 * a * s;
    double disc = p * p * p / 27 + q * q / 4;
    if (disc > 0) {
        double w = std::sqrt(disc);
        double u = w - q / 2, v = -q / 2 - w;
        // pow of a negative base with a fractional exponent is NaN, so the sign is taken out
        // first.
        roots[0] = s + signOf(u) * std::pow(std::fabs(u), 1.0 / 3) +
                   signOf(v) * std::pow(std::fabs(v), 1.0 / 3);
        *count = 1;
        return;
    }
    double h = -q / 2, k = std::sqrt(-disc);
    double r = std::sqrt(h * h + k * k);
    double t = 0.0;
    // t is the angle of (h, k), from 0 to pi. It stays 0 for k = 0 and h >= 0, which avoids 0 / 0
    // at a triple root. For x^3 - 7x + 6, h = -3 and k = 1.92 give t = 2.57 and the roots 2, -3,
    // 1.
    if (h >= 0 && k > 0) {
        t = std::asin(k / r);
    } else if (h < 0) {
        t = std::numbers::pi - std::asin(k / r);
    }
    double g = 2 * std::pow(r, 1.0 / 3);
    roots[0] = s + g * std::cos(t / 3);
    roots[1] = s + g * std::cos((t + 2 * std::numbers::pi) / 3);
    roots[2] = s + g * std::cos((t + 4 * std::numbers::pi) / 3);
    *count = 3;
}

double cubeRoot(double x) {
    if (x < 0) return -std::exp(std::log(-x) / 3);
    if (x == 0) return 0.0;
    return std::exp(std::log(x) / 3);  // NaN stays NaN
}

double squareRoot(double x) {
    return std::sqrt(x);
}

double fourthRoot(double x) {
    return std::sqrt(std::sqrt(x));
}
