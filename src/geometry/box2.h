#pragma once
// Box2: an axis-aligned box in the plane, min corner then max corner. Unlike
// Box3 its empty value uses the largest double: min = (DBL_MAX, DBL_MAX),
// max = (-DBL_MAX, -DBL_MAX). Empty means min.x > max.x.

#include <iosfwd>

#include "geometry/vector2.h"

class Box2 {
public:
    static constexpr double kEmptyBound = 1.7976931348623157e308;

    Vector2 min{kEmptyBound, kEmptyBound};
    Vector2 max{-kEmptyBound, -kEmptyBound};

    constexpr Box2() = default;
    // The corners are stored as given, not reordered.
    constexpr Box2(const Vector2& lo, const Vector2& hi) : min(lo), max(hi) {}
    constexpr Box2(const Box2& other) = default;
    Box2& operator=(const Box2& other) = default;

    void setCorners(const Vector2& lo, const Vector2& hi);
    void getCorners(Vector2& lo, Vector2& hi) const;
    void makeEmpty();
    bool isEmpty() const { return min.x > max.x; }

    // Side lengths, area, larger side and diagonal; 0 for an empty box.
    double width() const;
    double height() const;
    double area() const;
    double maxSide() const;
    double diagonal() const;
    // The centre and its coordinates, and the side lengths, without an
    // emptiness test.
    Vector2 center() const;
    double rawCenterX() const { return (min.x + max.x) / 2; }
    double rawCenterY() const { return (min.y + max.y) / 2; }
    double rawWidth() const { return max.x - min.x; }
    double rawHeight() const { return max.y - min.y; }

    // Per axis: min lowered to p, max raised to p.
    void extend(const Vector2& p);
    // An empty box becomes a copy of b (even an empty b); otherwise a
    // non-empty b extends it by its two corners.
    void extend(const Box2& b);
    // Intersection in place; an empty result becomes the empty value.
    void intersect(const Box2& b);
    // True when the intersection is empty (touching boxes are not disjoint).
    bool isDisjoint(const Box2& b) const;
    // True when the intersection has a positive area.
    bool overlaps(const Box2& b) const;
    // Scales the coordinates by f, about the centre when asked; a negative f
    // exchanges the corners so that the box stays ordered.
    void scale(double f, bool aboutCenter);
    // Grows by d on every side (a negative d shrinks and may invert it).
    void inflate(double d);
};

static_assert(sizeof(Box2) == 4 * sizeof(double), "Box2 is four doubles");

// "(" min " " max ") " with the corners in the Vector2 text form.
std::ostream& operator<<(std::ostream& out, const Box2& box);
