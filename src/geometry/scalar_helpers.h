#pragma once
// Small scalar helpers shared by the geometry code. Their comparisons are
// written out so that the result for NaN arguments is fixed: the "else" value
// wins whenever a comparison is false.

inline double maxOf(double a, double b) {
    return a > b ? a : b;
}
inline double minOf(double a, double b) {
    return a < b ? a : b;
}
inline double absValue(double x) {
    return x >= 0 ? x : -x;
}

// lo below lo, v below hi, else hi (a NaN v gives hi).
inline double clampValue(double v, double lo, double hi) {
    if (v < lo) return lo;
    if (v < hi) return v;
    return hi;
}
inline float clampValue(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v < hi) return v;
    return hi;
}

inline double square(double x) {
    return x * x;
}

// -1, 1 or 0 (also for NaN).
inline int signOf(double x) {
    if (x < 0) return -1;
    if (x > 0) return 1;
    return 0;
}

// The larger and the smaller of two floats: the second unless the first is
// strictly larger (smaller).
inline float floatMax(float a, float b) {
    return a > b ? a : b;
}
inline float floatMin(float a, float b) {
    return a < b ? a : b;
}
