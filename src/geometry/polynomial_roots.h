#pragma once
// Real roots of quadratic and cubic polynomials, and the root functions they
// use. They follow the arithmetic for infinite or NaN input.

// The real roots of a x^2 + b x + c = 0: r1 = m - g, r2 = m + g (both -c / b
// for a linear equation); false when there is none (or a = b = 0).
bool quadraticRoots(double a, double b, double c, double* r1, double* r2);
// The real roots with tolerance e: count 0, 1 or 2, two roots stored with the
// larger first.
void quadraticRootsTol(double a, double b, double c, double e, int* count, double roots[2]);
// The real roots of x^3 + a x^2 + b x + c: count 1, or count 3 in the order
// of the trigonometric solution.
void cubicRoots(double a, double b, double c, int* count, double roots[3]);

// exp(ln x / 3) with the sign of x; 0 for 0.
double cubeRoot(double x);
double squareRoot(double x);
// sqrt(sqrt(x)).
double fourthRoot(double x);
