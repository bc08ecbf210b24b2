/*
 * Checks the 2D and 3D boxes on hand-worked values: the empty state, growth by points and boxes,
 * the measures taken from the corners, and the text forms. Emptiness is held in the corners
 * themselves: min starts at the largest value and max at its negative, so a minimum and maximum
 * taken with a first point give exactly that point. The 3D box takes the float limit for this and
 * the 2D box the double limit, and the two must not be mixed up. Most comparisons are exact,
 * because the inputs are small integers or binary fractions.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <sstream>

#include "geometry/box2.h"
#include "geometry/box3.h"

namespace {

TEST(Box3Test, EmptyValueUsesTheLargestFloat) {
    Box3 box;
    EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(box.min,
              NaxVector(3.4028234663852886e38, 3.4028234663852886e38, 3.4028234663852886e38));
    EXPECT_EQ(box.max, box.min.negated());
    EXPECT_EQ(box.min.x, static_cast<double>(FLT_MAX));
    // Max minus min would be hugely negative here, so the measures have to answer 0 for an empty
    // box instead of the raw difference.
    EXPECT_EQ(box.maxExtent(), 0.0);
    EXPECT_EQ(box.diagonal(), 0.0);
    EXPECT_EQ(box.center(), NaxVector(0, 0, 0));
    const Box3* shared = Box3::emptyValue();
    EXPECT_EQ(shared->min, box.min);
    EXPECT_EQ(shared->max, box.max);
    // Only x decides emptiness.
    Box3 onlyYInverted(NaxVector(0, 5, 0), NaxVector(1, 1, 1));
    EXPECT_FALSE(onlyYInverted.isEmpty());
}

TEST(Box3Test, ExtendMeasureAndCorners) {
    Box3 box;
    box.extend(NaxVector(1, -2, 3));
    EXPECT_EQ(box.min, NaxVector(1, -2, 3));
    EXPECT_EQ(box.max, NaxVector(1, -2, 3));
    EXPECT_FALSE(box.isEmpty());
    box.extend(NaxVector(-1, 4, 3.5));
    EXPECT_EQ(box.min, NaxVector(-1, -2, 3));
    EXPECT_EQ(box.max, NaxVector(1, 4, 3.5));
    EXPECT_EQ(box.center(), NaxVector(0, 1, 3.25));

    struct Case {
        NaxVector lo, hi;
        double maxExtent, diagonal;
    };
    // The diagonal is the root of the squared sides: 2, 2, 1 gives sqrt(4 + 4 + 1) = 3, and 1, 1,
    // 12 gives sqrt(146). The last case is a single point, which has measures of 0 without being
    // empty.
    const Case cases[] = {
        {{0, 0, 0}, {2, 2, 1}, 2, 3},
        {{0, 0, 0}, {1, 3, 3}, 3, std::sqrt(19.0)},
        {{-1, -1, -1}, {0, 0, 11}, 12, std::sqrt(146.0)},
        {{5, 5, 5}, {5, 5, 5}, 0, 0},
    };
    for (const Case& c : cases) {
        Box3 b(c.lo, c.hi);
        EXPECT_EQ(b.maxExtent(), c.maxExtent);
        EXPECT_DOUBLE_EQ(b.diagonal(), c.diagonal);
    }

    Box3 b(NaxVector(0, 0, 0), NaxVector(2, 2, 1));
    NaxVector corners[8];
    b.corners(corners);
    // The order is fixed: the four corners at max z first, then the same four at min z, so corners
    // i and i + 4 differ only in z.
    const NaxVector expected[8] = {{0, 2, 1}, {2, 2, 1}, {2, 0, 1}, {0, 0, 1},
                                   {0, 2, 0}, {2, 2, 0}, {2, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expected[i]) << i;

    EXPECT_EQ(Box3::minCorner(&b), NaxVector(0, 0, 0));
    EXPECT_EQ(Box3::maxCorner(&b), NaxVector(2, 2, 1));
    // A null box is accepted and reads as the zero vector.
    EXPECT_EQ(Box3::minCorner(nullptr), NaxVector(0, 0, 0));
    EXPECT_EQ(Box3::maxCorner(nullptr), NaxVector(0, 0, 0));
}

TEST(Box3Test, TextForm) {
    std::ostringstream out;
    out << Box3(NaxVector(0, 0, 0), NaxVector(1, 1, 1));
    EXPECT_EQ(out.str(), "((0,0,0) (1,1,1)) ");
}

TEST(FloatBox3Test, AccessorRestoresTheEmptyValue) {
    FloatBox3* box = FloatBox3::instance();
    // This writes to the one shared instance, so the change shows through the next instance()
    // call. The emptied() call below puts the empty value back in the same object.
    box->min[1] = 4.0f;
    EXPECT_EQ(FloatBox3::instance()->min[1], 4.0f);
    FloatBox3* emptied = FloatBox3::emptied();
    EXPECT_EQ(emptied, box);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(emptied->min[i], FLT_MAX);
        EXPECT_EQ(emptied->max[i], -FLT_MAX);
    }
}

Box2 box2(double x0, double y0, double x1, double y1) {
    return Box2(Vector2(x0, y0), Vector2(x1, y1));
}

void expectBox(const Box2& b, double x0, double y0, double x1, double y1) {
    EXPECT_EQ(b.min.x, x0);
    EXPECT_EQ(b.min.y, y0);
    EXPECT_EQ(b.max.x, x1);
    EXPECT_EQ(b.max.y, y1);
}

void expectEmptyValue(const Box2& b) {
    expectBox(b, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX);
}

TEST(Box2Test, EmptyValueUsesTheLargestDouble) {
    Box2 b;
    EXPECT_TRUE(b.isEmpty());
    expectEmptyValue(b);
    EXPECT_EQ(b.width(), 0.0);
    EXPECT_EQ(b.height(), 0.0);
    EXPECT_EQ(b.area(), 0.0);
    EXPECT_EQ(b.maxSide(), 0.0);
    EXPECT_EQ(b.diagonal(), 0.0);
    // The raw forms skip the emptiness test.
    EXPECT_EQ(b.rawCenterX(), 0.0);
    // The difference of the corners, -DBL_MAX - DBL_MAX, overflows to minus infinity, so only the
    // sign is checked.
    EXPECT_LT(b.rawWidth(), 0.0);

    Box2 c = box2(0, 0, 1, 1);
    c.makeEmpty();
    expectEmptyValue(c);
}

TEST(Box2Test, MeasuresAndExtend) {
    Box2 b = box2(1, 2, 4, 6);
    EXPECT_EQ(b.width(), 3.0);
    EXPECT_EQ(b.height(), 4.0);
    EXPECT_EQ(b.area(), 12.0);
    EXPECT_EQ(b.maxSide(), 4.0);
    EXPECT_EQ(b.diagonal(), 5.0);
    EXPECT_EQ(b.center().x, 2.5);
    EXPECT_EQ(b.center().y, 4.0);

    // Corners are stored as given.
    Box2 inverted = box2(3, 3, 1, 1);
    EXPECT_TRUE(inverted.isEmpty());
    Vector2 lo, hi;
    inverted.getCorners(lo, hi);
    EXPECT_EQ(lo.x, 3.0);
    inverted.setCorners(Vector2(0, 0), Vector2(1, 1));
    EXPECT_FALSE(inverted.isEmpty());

    Box2 grow;
    grow.extend(Vector2(2, -1));
    expectBox(grow, 2, -1, 2, -1);
    grow.extend(Vector2(0, 3));
    expectBox(grow, 0, -1, 2, 3);

    Box2 empty;
    // Extending by an empty box must change nothing, whether the receiver is empty, as here, or
    // already holds points, as below.
    empty.extend(Box2());
    EXPECT_TRUE(empty.isEmpty());
    expectEmptyValue(empty);
    empty.extend(box2(1, 1, 2, 2));
    expectBox(empty, 1, 1, 2, 2);
    empty.extend(Box2());
    expectBox(empty, 1, 1, 2, 2);
    // Each side is widened on its own: min y stays 1 because 1 < 1.5, while the other box supplies
    // min x and max y.
    empty.extend(box2(-1, 1.5, 0, 5));
    expectBox(empty, -1, 1, 2, 5);
}

TEST(Box2Test, IntersectionDisjointAndOverlap) {
    struct Case {
        Box2 other;
        bool empty;
        // The expected corners are read only when empty is false; an empty result is compared with
        // the empty value instead.
        double x0, y0, x1, y1;
        bool disjoint, overlaps;
    };
    const Box2 unit = box2(0, 0, 1, 1);
    // An intersection takes the larger min and the smaller max: the first case gives (0.5, 0) to
    // (1, 0.5). Boxes that merely touch are neither disjoint nor overlapping, since overlap needs
    // a shared area.
    const Case cases[] = {
        {box2(0.5, -1, 2, 0.5), false, 0.5, 0, 1, 0.5, false, true},
        {box2(1, 0, 2, 1), false, 1, 0, 1, 1, false, false},  // touching: a segment
        {box2(1, 1, 2, 2), false, 1, 1, 1, 1, false, false},  // touching at a corner
        {box2(2, 0, 3, 1), true, 0, 0, 0, 0, true, false},
        {box2(0, 2, 1, 3), true, 0, 0, 0, 0, true, false},
        {Box2(), true, 0, 0, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        Box2 b = unit;
        b.intersect(c.other);
        EXPECT_EQ(b.isEmpty(), c.empty);
        if (c.empty) {
            // A box that becomes empty is reset to the empty value; it does not keep crossed
            // corners such as min x 2 and max x 1.
            expectEmptyValue(b);
        } else {
            expectBox(b, c.x0, c.y0, c.x1, c.y1);
        }
        EXPECT_EQ(unit.isDisjoint(c.other), c.disjoint);
        EXPECT_EQ(unit.overlaps(c.other), c.overlaps);
    }
    // An empty box stays as it is.
    Box2 odd = box2(5, 0, 1, 1);
    odd.intersect(unit);
    expectBox(odd, 5, 0, 1, 1);
}

TEST(Box2Test, ScaleAndInflate) {
    Box2 b = box2(1, 1, 3, 3);
    // With true the box scales about its centre, with false about the coordinate origin. A
    // negative factor swaps the corners, which must be put back in order: (1, 3) times -1 gives
    // (-3, -1). Scaling that by 2 about its centre -2 gives (-4, 0).
    b.scale(-1, true);
    expectBox(b, 1, 1, 3, 3);
    b.scale(-1, false);
    expectBox(b, -3, -3, -1, -1);
    b.scale(2, true);
    expectBox(b, -4, -4, 0, 0);
    b.scale(0.5, false);
    expectBox(b, -2, -2, 0, 0);
    b.inflate(1);
    expectBox(b, -3, -3, 1, 1);
    // Shrinking by more than half a side leaves crossed corners, here -3 + 3 = 0 and 1 - 3 = -2.
    // The box counts as empty but keeps these numbers.
    b.inflate(-3);
    expectBox(b, 0, 0, -2, -2);
    EXPECT_TRUE(b.isEmpty());

    Box2 empty;
    // The empty value must survive unscaled, as doubling DBL_MAX would give infinity.
    empty.scale(2, true);
    empty.inflate(5);
    expectEmptyValue(empty);
}

TEST(Box2Test, TextForm) {
    std::ostringstream out;
    out << box2(0, 1, 2.5, 3);
    EXPECT_EQ(out.str(), "((0, 1)  (2.5, 3) ) ");
}

}  // namespace
