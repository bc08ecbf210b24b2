// The plane frame: frames on planes, mapping to and from plane coordinates,
// polygon measures, the winding number against an angle sum and the convex
// hull against the extreme points found by brute force.

#include "geometry/cartesian_plane_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "geometry/heap_sort_by_key.h"
#include "geometry/shape_samples.h"
#include "support/paged_fixture.h"
#include "support/vector_checks.h"

using namespace shape_samples;

namespace {

class CartesianPlaneFrameTest : public PagedTest {};

// A polygon of world points.
void fill(DoublePArray& array, const std::vector<NaxVector>& points) {
    // Cleared first, so that one array can serve several polygons in a test.
    array.clear();
    for (const NaxVector& p : points)
        array.append(p);
}

TEST_F(CartesianPlaneFrameTest, FramesOnPlanes) {
    const Plane z0(NaxVector(0, 0, 1), 0.0);
    // The third argument is projected onto the plane to give the origin, (5, 5, 3) to (5, 5, 0).
    // The x direction is scaled to unit length, so both parts become h, and the y axis is the
    // normal crossed with x: (0, 0, 1) x (h, h, 0) = (-h, h, 0).
    CartesianPlaneFrame frame(z0, NaxVector(1, 1, 0), NaxVector(5, 5, 3));
    const double h = std::sqrt(0.5);
    expectNear(frame.origin(), NaxVector(5, 5, 0), 1e-15);
    expectNear(frame.xAxis(), NaxVector(h, h, 0), 1e-15);
    expectNear(frame.yAxis(), NaxVector(-h, h, 0), 1e-15);
    expectNear(frame.toPlane(NaxVector(5, 5, 3)), NaxVector(0, 0, 3), 1e-14);

    // Only the in-plane part of an x direction counts.
    CartesianPlaneFrame tilted(z0, NaxVector(1, 1, 7));
    // Taking the normal part 7 away from (1, 1, 7) leaves (1, 1, 0), which is then normalised.
    expectNear(tilted.xAxis(), NaxVector(h, h, 0), 1e-15);
    expectNear(tilted.origin(), NaxVector(), 0.0);

    // The default frame lies on x = 0.
    CartesianPlaneFrame plain;
    EXPECT_EQ(plain.plane(), Plane(NaxVector(1, 0, 0), 0.0));
    // Only the handedness is checked: x cross y must be the normal, whichever in-plane x axis the
    // frame picks.
    expectNear(plain.xAxis().cross(plain.yAxis()), NaxVector(1, 0, 0), 1e-15);

    void* found = nullptr;
    EXPECT_TRUE(frame.queryInterface("ICartesianPlaneFrame", &found, false));
    // The result is a void pointer, so it has to be compared with the address of the interface
    // part, which can differ from that of the frame object.
    EXPECT_EQ(found, static_cast<ICartesianPlaneFrame*>(&frame));
    found = nullptr;
    EXPECT_TRUE(frame.queryInterface("CartesianPlaneFrame", &found, false));
    EXPECT_STREQ(frame.className(), "CartesianPlaneFrame");
}

TEST_F(CartesianPlaneFrameTest, RoundTripsAreProjections) {
    Noise noise(21);
    for (int k = 0; k < 20; ++k) {
        const NaxVector n = noise.direction();
        const Plane plane(n, noise.uniform(-50, 50));
        CartesianPlaneFrame frame(plane, noise.direction(), noise.gaussVector(20));
        // Odd rounds set the plane again on a finished frame. The checks below compare world
        // points and heights, so they hold whatever axes and origin the frame has afterwards.
        if (k % 2) frame.setPlane(plane);
        const NaxVector p = noise.gaussVector(30);
        // Dropping the height on the way in makes the round trip a projection; keeping it, as in
        // the next check, gives the point itself back.
        expectNear(frame.toWorld2D(frame.toPlane2D(p)), plane.project(p), 1e-11);
        expectNear(frame.toWorld(frame.toPlane(p)), p, 1e-11);
        EXPECT_NEAR(frame.toPlane(p).z, plane.signedDistance(p), 1e-11);
    }
}

TEST_F(CartesianPlaneFrameTest, UnitSquareInBothOrientations) {
    CartesianPlaneFrame frame(Plane(NaxVector(0, 0, 1), 0.0), NaxVector(1, 0, 0));
    DoublePArray square;
    const std::vector<NaxVector> ccw = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int orientation : {1, -1}) {
        SCOPED_TRACE(orientation);
        std::vector<NaxVector> corners = ccw;
        if (orientation < 0) std::reverse(corners.begin(), corners.end());
        fill(square, corners);
        // Area, perimeter and centroid must not depend on the direction of travel. Only the
        // winding number and the total turning change sign.
        EXPECT_DOUBLE_EQ(frame.polygonArea(square), 1.0);
        EXPECT_DOUBLE_EQ(frame.polygonPerimeter(square), 4.0);
        expectNear(frame.polygonCentroid(square), NaxVector(0.5, 0.5, 0), 1e-15);
        EXPECT_EQ(frame.windingNumber(square, NaxVector(0.5, 0.5, 0)), orientation);
        EXPECT_EQ(frame.windingNumber(square, NaxVector(2, 0.5, 0)), 0);
        // At the height of a vertex the vertex counts as above the line, so
        // the point is counted once, with the polygon's orientation.
        std::vector<NaxVector> diamond = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
        if (orientation < 0) std::reverse(diamond.begin(), diamond.end());
        DoublePArray kite;
        fill(kite, diamond);
        // Two vertices of the diamond lie at y = 0. Counted as above the line, they leave just the
        // two edges at (0, -1) crossing it, at x = 1 and x = -1 and in opposite directions. A
        // point between them has one crossing on its right, while a point outside has none or two
        // that cancel.
        EXPECT_EQ(frame.windingNumber(kite, NaxVector(0.2, 0, 0)), orientation);
        EXPECT_EQ(frame.windingNumber(kite, NaxVector(-0.2, 0, 0)), orientation);
        EXPECT_EQ(frame.windingNumber(kite, NaxVector(1.5, 0, 0)), 0);
        EXPECT_EQ(frame.windingNumber(kite, NaxVector(-1.5, 0, 0)), 0);
        EXPECT_EQ(frame.windingNumber(square, NaxVector(0.5, 0.5 + 1e-300, 0)), orientation);
        // Four corners each turn by a quarter of a circle, to the left or to the right, which adds
        // up to one full turn with the sign of the orientation.
        EXPECT_NEAR(frame.totalTurning(square), orientation * 2 * kPi, 1e-12);
    }
    // Repeated points count once; fewer than 3 distinct points turn 0.
    fill(square, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    // Both the doubled corner and the closing copy of the first point have to be dropped, since an
    // edge of length zero has no direction to turn from.
    EXPECT_NEAR(frame.totalTurning(square), 2 * kPi, 1e-12);
    fill(square, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    EXPECT_EQ(frame.totalTurning(square), 0.0);
    // The polygon runs out and back along one segment, so it winds round nothing, not even a point
    // on the segment.
    EXPECT_EQ(frame.windingNumber(square, NaxVector(0.5, 0, 0)), 0);
    DoublePArray empty;
    EXPECT_EQ(frame.polygonArea(empty), 0.0);
    EXPECT_EQ(frame.polygonPerimeter(empty), 0.0);
    // With no points to average, the centroid falls back to the frame's origin.
    expectNear(frame.polygonCentroid(empty), frame.origin(), 0.0);
}

// The extreme points of a set of distinct plane points: in no closed
// triangle of three others and on no closed segment of two others.
std::vector<NaxVector> extremePoints(const std::vector<NaxVector>& points) {
    // Twice the signed area of the triangle a, b, c: positive when the three run
    // counter-clockwise, zero when they lie on one line.
    auto cross = [](const NaxVector& a, const NaxVector& b, const NaxVector& c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    auto onSegment = [&](const NaxVector& p, const NaxVector& a, const NaxVector& b) {
        // Near-collinear points pass the first test and the range checks then confine p to the
        // segment, ends included. The input must therefore be free of duplicates: two equal points
        // would rule each other out.
        return std::fabs(cross(a, b, p)) < 1e-12 && std::min(a.x, b.x) <= p.x &&
               p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
    };
    auto inTriangle = [&](const NaxVector& p, const NaxVector& a, const NaxVector& b,
                          const NaxVector& c) {
        // For three points on one line, any p on that line gives three zeros below and would pass
        // as inside even beyond the outermost point.
        if (cross(a, b, c) == 0.0) return false;  // collinear: left to onSegment
        const double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
        // The point is outside only if it lies left of one edge and right of another. A zero
        // counts for neither side, so points on the border are inside.
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        return !(negative && positive);
    };
    const int n = static_cast<int>(points.size());
    std::vector<NaxVector> out;
    for (int i = 0; i < n; ++i) {
        bool extreme = true;
        // This looks at every triple for every point, so the work grows with the fourth power of
        // n. The hull test stays at 38 distinct points or fewer.
        for (int a = 0; a < n && extreme; ++a)
            for (int b = a + 1; b < n && extreme; ++b) {
                if (a == i || b == i) continue;
                if (onSegment(points[i], points[a], points[b])) extreme = false;
                for (int c = b + 1; c < n && extreme; ++c)
                    if (c != i && inTriangle(points[i], points[a], points[b], points[c]))
                        extreme = false;
            }
        if (extreme) out.push_back(points[i]);
    }
    return out;
}

TEST_F(CartesianPlaneFrameTest, HullAgainstBruteForce) {
    Noise noise(22);
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const Plane plane(noise.direction(), noise.uniform(-5, 5));
        CartesianPlaneFrame frame(plane, noise.direction(), noise.gaussVector(3));
        std::vector<NaxVector> local;
        if (k % 2 == 0) {
            // A square with points on its sides and a repeated corner.
            for (NaxVector c :
                 {NaxVector(0, 0, 0), NaxVector(4, 0, 0), NaxVector(4, 4, 0), NaxVector(0, 4, 0)})
                local.push_back(c);
            // Points on the bottom, left and right sides are not extreme, so a correct hull of the
            // square keeps its four corners and none of these.
            for (int i = 1; i < 4; ++i) {
                local.push_back({double(i), 0, 0});
                local.push_back({0, double(i), 0});
                local.push_back({4, double(i), 0});
            }
            local.push_back({4, 4, 0});
        }
        for (int i = 0; i < 25; ++i) {
            // In odd rounds r is a radius, and the square root spreads the points evenly over a
            // disc of radius 3 instead of crowding them at the centre. In even rounds r serves as
            // the y coordinate inside the square.
            const double r = k % 2 ? std::sqrt(noise.uniform(0, 1)) * 3 : noise.uniform(0.5, 3.5);
            const double t = noise.uniform(0, 2 * kPi);
            local.push_back(k % 2 ? NaxVector(r * std::cos(t), r * std::sin(t), 0)
                                  : NaxVector(noise.uniform(0.5, 3.5), r, 0));
        }
        DoublePArray input;
        // Each point is lifted off the plane by a little noise along the normal. The hull is taken
        // in plane coordinates, so the heights must not affect which points it keeps.
        for (const NaxVector& p : local)
            input.append(frame.toWorld(p + NaxVector(0, 0, noise.gauss(0.1))));
        DoublePArray hull;
        frame.convexHull(hull, input, nullptr);

        // extremePoints needs distinct input, so the repeated corner (4, 4) has to go before the
        // brute-force search.
        std::vector<NaxVector> distinct;
        for (const NaxVector& p : local)
            if (std::find(distinct.begin(), distinct.end(), p) == distinct.end())
                distinct.push_back(p);
        const std::vector<NaxVector> expected = extremePoints(distinct);
        // The hull is closed: its first point is stored again at the end, so the square gives 4 +
        // 1 = 5 points. The loops below rely on this size.
        ASSERT_EQ(hull.size(), static_cast<int>(expected.size()) + 1);
        expectNear(hull.point(1), hull.point(hull.size()), 0.0);
        std::vector<NaxVector> ring;
        // Points are numbered from 1, and the last one is left out as the copy of the first.
        for (int i = 1; i < hull.size(); ++i)
            ring.push_back(frame.toPlane(hull.point(i)));
        // The hull may start at any vertex, so the points are matched without regard to order.
        // Together with the equal count, this makes the two sets the same.
        for (const NaxVector& e : expected) {
            const bool found = std::any_of(ring.begin(), ring.end(), [&](const NaxVector& p) {
                return std::hypot(p.x - e.x, p.y - e.y) < 1e-9;
            });
            EXPECT_TRUE(found) << e;
        }
        // Counter-clockwise and strictly convex at every vertex.
        const int m = static_cast<int>(ring.size());
        // The indices wrap round, so the corners at the seam are tested too. Requiring more than 0
        // also rejects a vertex that lies in the middle of a straight side.
        for (int i = 0; i < m; ++i) {
            const NaxVector& a = ring[i];
            const NaxVector& b = ring[(i + 1) % m];
            const NaxVector& c = ring[(i + 2) % m];
            EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0);
        }
    }
}

TEST_F(CartesianPlaneFrameTest, HullEdgeCases) {
    CartesianPlaneFrame frame(Plane(NaxVector(0, 0, 1), 0.0), NaxVector(1, 0, 0));
    DoublePArray input;
    DoublePArray hull;
    // The centre point and the second (1, 1) must both disappear, leaving four corners and the
    // closing copy.
    fill(input, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0}, {1, 1, 0}});
    frame.convexHull(hull, input, nullptr);
    ASSERT_EQ(hull.size(), 5);
    expectNear(hull.point(1), hull.point(5), 0.0);
    // A selection picks the points.
    BitVector three(8);
    // Members are point numbers from 1: they pick (0, 0), (1, 0) and (0.5, 0.5), a triangle, so
    // the closed hull has 4 points.
    three.set(1);
    three.set(2);
    three.set(5);
    frame.convexHull(hull, input, &three);
    EXPECT_EQ(hull.size(), 4);
    fill(input, {{0, 0, 0}, {1, 0, 0}});
    frame.convexHull(hull, input, nullptr);
    // Input that spans no area gives an empty hull, and the four points of the previous call must
    // be gone from the output. The same holds below for one point given three times and for four
    // points on the line y = x / 2.
    EXPECT_EQ(hull.size(), 0);
    fill(input, {{2, 2, 0}, {2, 2, 0}, {2, 2, 0}});
    frame.convexHull(hull, input, nullptr);
    EXPECT_EQ(hull.size(), 0);
    fill(input, {{0, 0, 0}, {2, 1, 0}, {1, 0.5, 0}, {4, 2, 0}});
    frame.convexHull(hull, input, nullptr);
    EXPECT_EQ(hull.size(), 0);
}

// The winding number as the angle swept round the point, in turns.
int angleSum(const std::vector<NaxVector>& polygon, const NaxVector& p) {
    double sum = 0.0;
    const int n = static_cast<int>(polygon.size());
    for (int i = 0; i < n; ++i) {
        const NaxVector a = polygon[i] - p;
        const NaxVector b = polygon[(i + 1) % n] - p;
        // The arctangent of cross over dot product is the signed angle from a to b, at most half a
        // turn either way. Over a closed polygon the angles sum to whole turns, so rounding at the
        // end removes just the numerical error. The point must not lie on an edge, where the angle
        // is undecided.
        sum += std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
    }
    return static_cast<int>(std::lround(sum / (2 * kPi)));
}

TEST_F(CartesianPlaneFrameTest, WindingNumberAgainstAnAngleSum) {
    Noise noise(23);
    CartesianPlaneFrame frame(Plane(NaxVector(0, 0, 1), 0.0), NaxVector(1, 0, 0));
    DoublePArray polygon;
    for (int k = 0; k < 30; ++k) {
        std::vector<NaxVector> corners;
        // Polygons have 3 to 11 random corners and may cross themselves, so winding numbers other
        // than 0, 1 and -1 can occur. The test points come from a slightly larger square so that
        // some fall outside.
        const int n = 3 + k % 9;
        for (int i = 0; i < n; ++i)
            corners.push_back({noise.uniform(-1, 1), noise.uniform(-1, 1), 0});
        fill(polygon, corners);
        for (int j = 0; j < 20; ++j) {
            const NaxVector p(noise.uniform(-1.2, 1.2), noise.uniform(-1.2, 1.2), 0);
            EXPECT_EQ(frame.windingNumber(polygon, p), angleSum(corners, p));
        }
    }
}

TEST(HeapSortByKeyTest, SortsAndPermutes) {
    // Slot 0 is padding: keys and index are used from 1 to 6. The sort rearranges index and leaves
    // keys alone, giving -1, 0.5, 2, 2, 3.5, 9 when read through it. The order of the two equal
    // keys is left open.
    const double keys[] = {0, 3.5, -1, 2, 2, 9, 0.5};
    int index[] = {0, 1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(heapSortByKey(index, keys, 6));
    for (int i = 1; i < 6; ++i)
        EXPECT_LE(keys[index[i]], keys[index[i + 1]]);
    std::vector<double> values(keys, keys + 7);
    // Afterwards place i holds the value that stood at index[i], so values is sorted in the same
    // order as the index.
    applyPermutation(values, std::vector<int>(index, index + 7), -1);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(values[i], keys[index[i]]);
    // A stop flag that is already set makes the sort give up and return false.
    volatile char stop = 1;
    EXPECT_FALSE(heapSortByKey(index, keys, 6, &stop));
    EXPECT_TRUE(keyGreater(2, 1));
    EXPECT_FALSE(keyGreater(1, 1));
}

}  // namespace
