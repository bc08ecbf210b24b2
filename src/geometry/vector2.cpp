/*
 * Plain arithmetic on a pair of doubles, with its text and binary forms. The compound operators
 * change the left side in place and return it, so that calls can be chained.
 */
#include "geometry/vector2.h"

#include <ostream>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"

Vector2& Vector2::operator=(const double* xy) {
    x = xy[0];
    y = xy[1];
    return *this;
}

Vector2& Vector2::operator+=(const Vector2& b) {
    x += b.x;
    y += b.y;
    return *this;
}

Vector2& Vector2::operator-=(const Vector2& b) {
    x -= b.x;
    y -= b.y;
    return *this;
}

Vector2& Vector2::operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
}

void Vector2::swap(Vector2& other) {
    Vector2 t = *this;
    *this = other;
    other = t;
}

double perpDot(const Vector2& a, const Vector2& b) {
    // For a = (1, 0) and b = (0, 1) this is 0 - 1 = -1: a counterclockwise turn from a to b is
    // negative.
    return a.y * b.x - a.x * b.y;
}

std::ostream& operator<<(std::ostream& out, const Vector2& p) {
    return out << '(' << p.x << ", " << p.y << ") ";
}

bool Vector2::write(BinOutput& out) const {
    const double v[2] = {x, y};
    return out.writeDoubles(v, 2);
}

bool Vector2::read(BinInput& in) {
    // Starts from the current coordinates, so a value that a short read leaves unfilled is
    // assigned back unchanged.
    double v[2] = {x, y};
    const bool ok = in.readDoubles(v, 2);
    x = v[0];
    y = v[1];
    return ok;
}
