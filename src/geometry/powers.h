#pragma once
// Powers and logarithms to bases 2 and 10, computed through exp and log (so
// pow10 of an integer is not an exact power of ten).

// ln x / ln 2.
double logBase2(double x);
// exp(x ln 2).
double pow2(double x);
// exp(x ln 10).
double pow10(double x);
