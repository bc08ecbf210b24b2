/*
 * Tests what the point arrays share through their base: colour access, comparison and swapping,
 * the sorting adapters, views over foreign storage, vertex arrays and the choice of a local
 * origin. Colours sit in a store obtained through the host, so they depend on a registered service
 * and on enableColors having succeeded. The two views own no points: one works on a caller's float
 * buffer, the other reads a base array through a list of positions, and both need what they refer
 * to to stay alive. Operations a view lacks fail and leave a report that the tests count.
 */
#include "data/points/real_p_array.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "data/display/vertex_array.h"
#include "data/points/local_origin.h"
#include "data/points/nax_vector_array.h"
#include "data/points/point_array_fixture.h"
#include "data/points/real_p_array_base_mask.h"
#include "data/points/real_p_array_plain.h"
#include "data/points/typed_p_arrays.h"
#include "geometry/matrix4.h"
#include "geometry/plane.h"
#include "host_api/inax_point_extra_info.h"
#include "runtime/bit_vector.h"
#include "runtime/iter_stack.h"

namespace {

using RealPArrayTest = PointArrayTest;

// Without a store each colour call returns false, but the outputs differ: getColorFloats leaves
// its target alone, colorRGBA fills in 1 for red and alpha, and getFloatsWithGrey still delivers
// the coordinates with a grey of 0.
TEST_F(RealPArrayTest, ColourOperationsWithAndWithoutAStore) {
    FloatPArray a;
    a.appendXYZ(1, 2, 3);
    float rgb[3] = {-1, -1, -1};
    EXPECT_FALSE(a.getColorFloats(1, rgb));
    EXPECT_EQ(rgb[0], -1);  // untouched
    EXPECT_FALSE(a.setColorRGB(1, 1, 0, 0));
    EXPECT_FALSE(a.makeColorsGrey());
    EXPECT_FALSE(a.scaleColors(2));
    float rgba[4];
    EXPECT_FALSE(a.colorRGBA(1, rgba));
    EXPECT_EQ(rgba[0], 1.0f);
    EXPECT_EQ(rgba[3], 1.0f);
    ColoredFloatPoint grey;
    EXPECT_FALSE(a.getFloatsWithGrey(1, grey));
    EXPECT_EQ(grey.x, 1.0f);
    EXPECT_EQ(grey.w, 0.0f);

    ASSERT_TRUE(a.enableColors(true));
    ColoredDoublePoint p;
    p.x = 4;
    p.y = 5;
    p.z = 6;
    p.r = 0.5;
    p.g = 0.25;
    p.b = 1.0;
    EXPECT_EQ(a.appendDoublesWithColor(p), 2);
    ColoredFloatPoint q;
    EXPECT_TRUE(a.getFloatsWithColor(2, q));
    EXPECT_EQ(q.z, 6.0f);
    EXPECT_EQ(q.g, 0.25f);
    EXPECT_TRUE(a.getFloatsWithGrey(2, grey));
    // Grey is 0.30 r + 0.59 g + 0.11 b, here 0.15 + 0.1475 + 0.11 = 0.4075.
    EXPECT_FLOAT_EQ(grey.w, 0.30f * 0.5f + 0.59f * 0.25f + 0.11f);
    EXPECT_TRUE(a.colorRGBA(2, rgba));
    EXPECT_EQ(rgba[0], 0.5f);

    EXPECT_TRUE(a.scaleColors(2.0));  // no clamping
    a.getColorFloats(2, rgb);
    EXPECT_EQ(rgb[0], 1.0f);
    EXPECT_EQ(rgb[2], 2.0f);
    EXPECT_TRUE(a.makeColorsGrey());
    a.getColorFloats(2, rgb);
    // The doubled colour is (1, 0.5, 2), so the grey is 0.3 + 0.295 + 0.22 = 0.815, written to all
    // three channels.
    EXPECT_FLOAT_EQ(rgb[0], 0.30f * 1.0f + 0.59f * 0.5f + 0.11f * 2.0f);
    EXPECT_EQ(rgb[0], rgb[1]);
    EXPECT_EQ(rgb[1], rgb[2]);

    ColoredFloatPoint f;
    f.x = 7;
    f.r = 0.75f;
    EXPECT_TRUE(a.setFloatsWithColor(1, f));
    ColoredDoublePoint back;
    a.getDoublesWithColor(1, back);
    EXPECT_EQ(back.x, 7.0);
    EXPECT_EQ(back.r, 0.75);
}

TEST_F(RealPArrayTest, WithoutAHostColourStoreColoursCannotBeSwitchedOn) {
    // The service must go before enableColors is called, as that is when the array asks the host
    // for a store.
    host().removeService(INaxPointExtraInfo::kInterfaceName);
    DoublePArray a;
    EXPECT_FALSE(a.enableColors(true));
    EXPECT_FALSE(a.hasColors());
}

TEST_F(RealPArrayTest, EveryLookUpGivesTheArrayItsOwnStore) {
    FloatPArray a, b;
    ASSERT_TRUE(a.enableColors(true));
    ASSERT_TRUE(b.enableColors(true));
    EXPECT_NE(a.colorInfo(), b.colorInfo());
    // A count of 1 means the array alone holds the store, so changing the colours of one array
    // cannot reach another.
    EXPECT_EQ(static_cast<INaxUnknown*>(a.colorInfo())->refCount(), 1);
}

TEST_F(RealPArrayTest, EqualsSwapAndHelpers) {
    DoublePArray a, b;
    for (int i = 1; i <= 3; ++i) {
        a.appendXYZ(i, -2 * i, 0.5);
        b.appendXYZ(i, -2 * i, 0.5);
    }
    EXPECT_TRUE(a.equals(b));
    b.setXYZ(3, 3, -6, 0.25);
    EXPECT_FALSE(a.equals(b));
    ASSERT_TRUE(a.enableColors(true));
    std::unique_ptr<RealPArray> uncoloured(a.copy(false));
    // The points are equal; the missing colours alone make the arrays differ.
    EXPECT_FALSE(a.equals(*uncoloured));

    a.setScale(2.0);
    b.setScale(3.0);
    // Scale and colour store change hands along with the points. Afterwards a holds the points of
    // b, whose last one is (3, -6, 0.25), which is why the largest absolute coordinate below is 6.
    a.swap(b);
    EXPECT_EQ(a.scale(), 3.0);
    EXPECT_TRUE(b.hasColors());
    EXPECT_FALSE(a.hasColors());

    EXPECT_EQ(a.maxAbsCoordinate(), 6.0);
    DoublePArray zeros;
    // An empty array reports a tiny positive value instead of 0.
    EXPECT_EQ(zeros.maxAbsCoordinate(), 1e-16);

    // The plane is z = 1, so x and y stay and the z of 0.5 becomes 1.
    a.projectOntoPlane(Plane(NaxVector(0, 0, 1), 1.0));
    EXPECT_EQ(a.point(2), NaxVector(2, -4, 1));

    EXPECT_EQ(a.padTo(6), 6);
    EXPECT_EQ(a.point(6), NaxVector(0, 0, 0));
}

// Compare orders by x, then y, then z: points 1 and 2 tie until z, 3 against 4. Assign copies from
// its first position to its second, and -1 names a spare slot outside the array. The three calls
// swap points 1 and 3: 1 goes to the spare, 3 to 1, the spare to 3.
TEST_F(RealPArrayTest, SortingAdaptersCompareLexicographicallyAndUseTheSpare) {
    NaxVectorArray a;
    a.append(NaxVector(1, 2, 3));
    a.append(NaxVector(1, 2, 4));
    a.append(NaxVector(0, 9, 9));
    RealPArray::Compare compare(a);
    EXPECT_EQ(compare.compare(1, 2), -1);
    EXPECT_EQ(compare.compare(2, 1), 1);
    EXPECT_EQ(compare.compare(3, 1), -1);
    EXPECT_EQ(compare.compare(2, 2), 0);
    RealPArray::Assign assign(a);
    assign.assign(1, -1);
    assign.assign(3, 1);
    assign.assign(-1, 3);
    EXPECT_EQ(a.point(1), NaxVector(0, 9, 9));
    EXPECT_EQ(a.point(3), NaxVector(1, 2, 3));
}

TEST_F(RealPArrayTest, ThePlainViewReadsAndWritesTheCallersBuffer) {
    std::vector<float> buffer = {1, 2, 3, 4, 5, 6};
    RealPArrayPlain<float> view(buffer.data(), 2);
    EXPECT_EQ(view.size(), 2);
    NaxVector lo, hi;
    view.bounds(lo, hi);
    EXPECT_EQ(lo, NaxVector(1, 2, 3));
    EXPECT_EQ(hi, NaxVector(4, 5, 6));
    // Changes the caller's floats in place: the last one goes from 6 to 7.
    view.transform(Matrix4::translation(NaxVector(1, 1, 1)));
    EXPECT_EQ(buffer[5], 7.0f);
    view.setXYZ(1, -1, -2, -3);
    EXPECT_EQ(buffer[0], -1.0f);
    double p[3] = {9, 9, 9};
    EXPECT_FALSE(view.getDoubles(3, p));
    EXPECT_EQ(p[0], 9.0);

    // The view cannot resize a buffer it does not own, so reserve and setSize fail with one report
    // each. The call to clear succeeds without a report, hence the count of 2.
    EXPECT_FALSE(view.reserve(10));
    EXPECT_FALSE(view.setSize(1));
    EXPECT_TRUE(view.clear());
    EXPECT_EQ(view.size(), 2);  // the default clear changes nothing
    ASSERT_EQ(asserts().count(), 2u);
    EXPECT_EQ(asserts().reports()[0].expression, "0");
    EXPECT_EQ(asserts().reports()[0].file, "realparray");

    void* found = nullptr;
    EXPECT_TRUE(view.queryInterface("RealPArray", &found, false));
}

TEST_F(RealPArrayTest, TheMaskViewPresentsTheListedPointsInListOrder) {
    FloatPArray base;
    for (int i = 1; i <= 6; ++i)
        base.appendXYZ(i, 10 * i, 0);
    IterStack<int> list;
    // View position k stands for base point list[k], in the order pushed and not sorted: 1, 2, 3
    // map to 5, 2, 6.
    list.push(5);
    list.push(2);
    list.push(6);
    RealPArrayBaseMask<IterStack<int>> view(&base, &list);
    EXPECT_EQ(view.size(), 3);
    EXPECT_EQ(view.point(1), NaxVector(5, 50, 0));
    EXPECT_EQ(view.point(2), NaxVector(2, 20, 0));
    NaxVector lo, hi;
    view.bounds(lo, hi);
    EXPECT_EQ(lo, NaxVector(2, 20, 0));
    EXPECT_EQ(hi, NaxVector(6, 60, 0));
    double p[3] = {7, 7, 7};
    EXPECT_FALSE(view.getDoubles(0, p));
    EXPECT_FALSE(view.getDoubles(4, p));
    EXPECT_EQ(p[0], 7.0);

    // The other constructor takes the list first and the base second.
    RealPArrayBaseMask<IterStack<int>> other(&list, &base, true);
    EXPECT_EQ(other.point(3), NaxVector(6, 60, 0));
    RealPArrayBaseMask<IterStack<int>> noBase(nullptr, &list);
    EXPECT_EQ(noBase.size(), 0);
    EXPECT_FALSE(noBase.getDoubles(1, p));

    // Read-only: writing reports the base assertion and changes nothing.
    EXPECT_FALSE(view.setXYZ(1, 0, 0, 0));
    EXPECT_EQ(base.point(5), NaxVector(5, 50, 0));
    EXPECT_EQ(asserts().count(), 1u);
    EXPECT_STREQ(view.className(), "RealPArray");
}

TEST_F(RealPArrayTest, VertexArraysForwardToThePointArray) {
    DoublePArray a;
    a.appendXYZ(1.5, 2.5, 3.5);
    a.appendXYZ(4, 5, 6);
    IPtr<VertexArrayImp> held;
    makeVertexArray(&a, held);
    ASSERT_TRUE(held);
    // One more than the number of points, because positions start at 1 and slot 0 is counted too.
    EXPECT_EQ(held->count(), 3);
    double d[3];
    EXPECT_TRUE(held->getDoubles(1, d));
    EXPECT_EQ(d[2], 3.5);
    float f[3];
    EXPECT_TRUE(held->getFloats(2, f));
    EXPECT_EQ(f[0], 4.0f);
    EXPECT_EQ(held.unknown()->refCount(), 1);

    // Kept only to compare addresses. Remaking the vertex array replaces the object in held, which
    // was its sole owner, so this pointer must not be followed afterwards.
    VertexArrayImp* first = held.get();
    a.appendXYZ(7, 8, 9);
    makeVertexArray(&a, held);
    EXPECT_NE(held.get(), first);
    EXPECT_EQ(held->count(), 4);

    void* found = nullptr;
    EXPECT_TRUE(held->queryInterface("VertexArrayImp", &found, false));
    found = nullptr;
    EXPECT_TRUE(held->queryInterface("INaxUnknown", &found, false));
    found = nullptr;
    EXPECT_FALSE(held->queryInterface("IRealPArray", &found, false));
}

TEST_F(RealPArrayTest, TheLocalOriginIsTheBoxCentreOrZeroForDataNearZero) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<NaxVector> points;
        std::vector<int> skipped;
        NaxVector origin;
    };
    // The origin stays zero while zero lies no further from the box than the box's own size. If a
    // single coordinate breaks this, the centre is used for all three: a z near 100 with a depth
    // of 0.01 also moves x to 0.2 and y to 0.04. A single point has size 0, so (5, 5, 5) becomes
    // its own origin. In the last case points 2 and 3 drop out, leaving a unit box that touches
    // zero.
    const Case cases[] = {
        {"none", {}, {}, {0, 0, 0}},
        {"near zero: within its size", {{0, 0, 0}, {0.4, 0.08, 0.01}}, {}, {0, 0, 0}},
        {"far from zero",
         {{6e6, 4e6, 100}, {6e6 + 0.4, 4e6 + 0.08, 100.01}},
         {},
         {6e6 + 0.2, 4e6 + 0.04, 100.005}},
        {"one coordinate beyond its size",
         {{0, 0, 100}, {0.4, 0.08, 100.01}},
         {},
         {0.2, 0.04, 100.005}},
        {"one point away from zero", {{5, 5, 5}}, {}, {5, 5, 5}},
        {"skipped and unfinished points left out",
         {{0, 0, 0}, {1e6, 0, 0}, {kNaN, 0, 0}, {1, 1, 1}},
         {2},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoublePArray points;
        for (const NaxVector& p : c.points)
            points.append(p);
        BitVector skip;
        for (int i : c.skipped)
            skip.set(i);
        const NaxVector origin = localOrigin(points, &skip);
        EXPECT_EQ(origin.x, c.origin.x);
        EXPECT_EQ(origin.y, c.origin.y);
        EXPECT_EQ(origin.z, c.origin.z);
        // The same over the members of a set: the points not skipped (a
        // member beyond the points counts for nothing).
        BitVector members;
        // Builds the complement of the skipped set, so both functions see the same points and must
        // agree.
        members.setAll(points.size());
        for (int i : c.skipped)
            members.clear(i);
        members.set(points.size() + 3);
        EXPECT_EQ(localOriginOfMembers(points, members), origin);
    }
    // The same rule over a box; an empty box (a low above its high) has
    // the origin zero.
    const double low[3] = {6e6, 4e6, 100}, high[3] = {6e6 + 0.4, 4e6 + 0.08, 100.01};
    EXPECT_EQ(localOriginOfBox(low, high), NaxVector(6e6 + 0.2, 4e6 + 0.04, 100.005));
    // The corners are swapped on purpose, which puts each low above its high.
    EXPECT_EQ(localOriginOfBox(high, low), NaxVector());
}

}  // namespace
