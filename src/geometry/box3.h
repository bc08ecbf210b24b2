#pragma once
// Box3: an axis-aligned box in space, min corner then max corner. It starts
// empty (min at the largest float value, max at its negation, stored as
// doubles) and grows by points. Empty means min.x > max.x; only x is tested.

#include <iosfwd>

#include "geometry/nax_vector.h"

class BitVector;
class IRealPArray;

class Box3 {
public:
    // The largest single-precision value, as a double.
    static constexpr double kEmptyBound = 3.4028234663852886e38;

    NaxVector min{kEmptyBound, kEmptyBound, kEmptyBound};
    NaxVector max{-kEmptyBound, -kEmptyBound, -kEmptyBound};

    constexpr Box3() = default;
    constexpr Box3(const NaxVector& lo, const NaxVector& hi) : min(lo), max(hi) {}

    // The module-wide empty box, never written.
    static const Box3* emptyValue();

    bool isEmpty() const { return min.x > max.x; }
    // Per axis: min lowered to p, max raised to p (six independent tests).
    void extend(const NaxVector& p);
    // Extends the box by points 1..n of an array (read as doubles): all of
    // them without a selection (or with an empty one and invert); else the
    // selected points, or with invert the unselected ones, up to n (indices
    // beyond the selection's last index count as unselected). Sparse
    // selections walk their members, nearly full ones their gaps.
    void addPoints(const IRealPArray& points, const BitVector* selection, bool invert);
    // (min + max) / 2 per axis, without an emptiness test.
    NaxVector center() const;
    // The largest side length (0 for an empty box).
    double maxExtent() const;
    // The length of the diagonal (0 for an empty box).
    double diagonal() const;
    // The eight corners: (min.x, max.y, max.z), (max.x, max.y, max.z),
    // (max.x, min.y, max.z), (min.x, min.y, max.z), then the same four x, y
    // pairs with min.z.
    void corners(NaxVector out[8]) const;

    // A copy of the box's min (max), or (0, 0, 0) for a null box.
    static NaxVector minCorner(const Box3* box);
    static NaxVector maxCorner(const Box3* box);

private:
    // Side lengths, all 0 for an empty box.
    NaxVector sides() const;
};

static_assert(sizeof(Box3) == 6 * sizeof(double), "Box3 is six doubles");

// "(" min " " max ") " with the corners in the vector text form.
std::ostream& operator<<(std::ostream& out, const Box3& box);

// A box of six floats (min x, y, z, max x, y, z) with the same meaning. The
// module holds one instance.
struct FloatBox3 {
    float min[3];
    float max[3];

    // Writes the empty value (min the largest float, max its negation) into
    // the module's instance and returns it.
    static FloatBox3* emptied();
    // The module's instance as it is.
    static FloatBox3* instance();
};
