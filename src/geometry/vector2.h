#pragma once
// Vector2: a two-dimensional point of doubles (in-plane coordinates, planar
// bounds). A default point holds the largest float value in both coordinates,
// which marks it as not set.

#include <iosfwd>

class BinInput;
class BinOutput;

class Vector2 {
public:
    // 3.4028234663852886e38: the largest single-precision value, as a double.
    static constexpr double kUnset = 3.4028234663852886e38;

    double x = kUnset;
    double y = kUnset;

    constexpr Vector2() = default;
    constexpr Vector2(double ax, double ay) : x(ax), y(ay) {}
    constexpr Vector2(const Vector2& other) = default;
    Vector2& operator=(const Vector2& other) = default;
    // Stores the two doubles of an array.
    Vector2& operator=(const double* xy);

    // x for i == 0, y for any other i.
    double operator[](int i) const { return i == 0 ? x : y; }
    double& operator[](int i) { return i == 0 ? x : y; }

    Vector2& operator+=(const Vector2& b);
    Vector2& operator-=(const Vector2& b);
    Vector2& operator*=(double s);
    void swap(Vector2& other);
    // x b.x + y b.y.
    double dot(const Vector2& b) const { return x * b.x + y * b.y; }

    // x, y as two big-endian doubles (16 bytes) in one call; the stream's
    // answer. A coordinate read before a short read stays written.
    bool write(BinOutput& out) const;
    bool read(BinInput& in);
};

static_assert(sizeof(Vector2) == 2 * sizeof(double), "Vector2 is two doubles");

// a.y b.x - a.x b.y: the planar cross product's z, negated.
double perpDot(const Vector2& a, const Vector2& b);

// "(x, y) ": a comma and a blank between, a blank after the parenthesis.
std::ostream& operator<<(std::ostream& out, const Vector2& p);
