/*
 * Grows space boxes from points and derives their measures, and keeps one shared float box for the
 * whole module. Points of an array reach Box3::extend through addPoint, with addPoints choosing
 * how to walk the selection so that few indices are visited in vain. The size measures go through
 * sides, which makes them 0 for an empty box.
 */
#include "geometry/box3.h"

#include <cfloat>
#include <cmath>
#include <ostream>

#include "data/points/ireal_p_array.h"
#include "runtime/bit_vector.h"

namespace {

constexpr Box3 kEmptyBox3;
FloatBox3 gFloatBox = {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};

}  // namespace

const Box3* Box3::emptyValue() {
    return &kEmptyBox3;
}

void Box3::extend(const NaxVector& p) {
    if (p.x < min.x) min.x = p.x;
    if (p.x > max.x) max.x = p.x;
    if (p.y < min.y) min.y = p.y;
    if (p.y > max.y) max.y = p.y;
    if (p.z < min.z) min.z = p.z;
    if (p.z > max.z) max.z = p.z;
}

NaxVector Box3::center() const {
    return {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
}

NaxVector Box3::sides() const {
    if (isEmpty()) return {};
    return max - min;
}

double Box3::maxExtent() const {
    NaxVector s = sides();
    if (s.x >= s.y && s.x >= s.z) return s.x;
    if (s.y >= s.z) return s.y;
    return s.z;
}

double Box3::diagonal() const {
    return sides().length();
}

void Box3::corners(NaxVector out[8]) const {
    const double zs[2] = {max.z, min.z};
    for (int k = 0; k < 2; ++k) {
        out[4 * k + 0].set(min.x, max.y, zs[k]);
        out[4 * k + 1].set(max.x, max.y, zs[k]);
        out[4 * k + 2].set(max.x, min.y, zs[k]);
        out[4 * k + 3].set(min.x, min.y, zs[k]);
    }
}

NaxVector Box3::minCorner(const Box3* box) {
    return box ? box->min : *NaxVector::zero();
}
NaxVector Box3::maxCorner(const Box3* box) {
    return box ? box->max : *NaxVector::zero();
}

std::ostream& operator<<(std::ostream& out, const Box3& box) {
    return out << '(' << box.min << ' ' << box.max << ") ";
}

// Resets the same object that instance() returns, so every holder of that pointer sees the box
// emptied.
FloatBox3* FloatBox3::emptied() {
    for (int i = 0; i < 3; ++i) {
        gFloatBox.min[i] = FLT_MAX;
        gFloatBox.max[i] = -FLT_MAX;
    }
    return &gFloatBox;
}

FloatBox3* FloatBox3::instance() {
    return &gFloatBox;
}

// ---- points of an array ----------------------------------------------------

namespace {

void addPoint(Box3& box, const IRealPArray& points, int i) {
    // The zeros stand for any coordinate that getDoubles leaves unwritten.
    double p[3] = {0.0, 0.0, 0.0};
    points.getDoubles(i, p);
    box.extend(NaxVector(p[0], p[1], p[2]));
}

}  // namespace

void Box3::addPoints(const IRealPArray& points, const BitVector* selection, bool invert) {
    const int n = points.size();
    if (n <= 0) return;
    const int selected = selection ? selection->getNumSet() : 0;
    // Inverting an empty selection means every point, so it shares the plain loop with the case of
    // no selection.
    if (!selection || (invert && selected == 0)) {
        for (int i = 1; i <= n; ++i)
            addPoint(*this, points, i);
        return;
    }
    // With n = 100 the gaps are walked from 76 selected points on. For n below 4, n / 4 is 0 and
    // the count would have to exceed n.
    if (invert && selected > n - n / 4) {
        // Few gaps: walk them. The search ends at the selection's last
        // index; every point beyond it is unselected as well.
        int i = selection->nextClear(0);
        for (; i >= 1 && i <= n; i = selection->nextClear(i))
            addPoint(*this, points, i);
        for (int j = selection->lastIndex() + 1; j <= n; ++j)
            addPoint(*this, points, j);
        return;
    }
    // With n = 100 this walk serves up to 24 selected points; for n below 4 it is not taken, and
    // the full scan below does the work.
    if (!invert && selected < n / 4) {
        for (int i = selection->nextSet(0); i >= 1 && i <= n; i = selection->nextSet(i))
            addPoint(*this, points, i);
        return;
    }
    // Comparing with invert covers both modes: a set bit passes when invert is false, a clear one
    // when it is true.
    for (int i = 1; i <= n; ++i)
        if (selection->isSet(i) != invert) addPoint(*this, points, i);
}
