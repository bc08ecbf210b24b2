#pragma once
// Vector2f: a two-dimensional point of two floats. It has no operations of
// its own beyond its binary form.

class BinInput;
class BinOutput;

class Vector2f {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2f() = default;
    constexpr Vector2f(float ax, float ay) : x(ax), y(ay) {}

    // x, y as two big-endian floats (8 bytes) in one call; the stream's
    // answer. A coordinate read before a short read stays written.
    bool write(BinOutput& out) const;
    bool read(BinInput& in);
};

static_assert(sizeof(Vector2f) == 2 * sizeof(float), "Vector2f is two floats");
