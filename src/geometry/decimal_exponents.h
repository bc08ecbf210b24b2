#pragma once
// Finds the decimal exponents of the first and last significant digits of a
// number written as text, as the precision descriptors need them.

// The exponent both outputs receive for a number that is zero.
constexpr int kZeroDecimalExponent = -2147483647;

// Reads an optional sign, leading zeros, integer digits, an optional point
// with fraction digits and an optional exponent (D, E, d or e, then an
// optional sign and digits). *high receives the power of ten of the most
// significant non-zero digit, *low that of the least significant one (a
// point restarts *low at 0, so "100." gives 0); an exponent shifts both;
// *zero = 0. A text whose digits are all zero gives kZeroDecimalExponent for
// both, *zero = 1 and true.
//
// False (outputs untouched) for an empty text or a lone sign, a first
// character after the zeros that is neither a digit nor a point, an exponent
// letter followed by neither sign nor digit, or any other character after
// the number. Characters after the exponent digits are not examined. Results
// beyond the int range saturate (at -2147483646 below, so that they never
// read as the zero marker).
bool scanDecimalExponents(const char* text, int* high, int* low, int* zero);
