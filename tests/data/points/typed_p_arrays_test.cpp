/*
 * Runs the float, double and int point arrays through the same expectations: byte forms,
 * conversion on storing, growth, sorting, bounds, transforms, colours, progress and paging.
 * Positions start at 1 and slot 0 is unused, so the size stays at or below capacity - 1, also
 * after a failed read. Stream tests either build big-endian bytes by hand or write an array, read
 * it into a fresh one and compare. Colours live in a separate store that has to follow the points
 * through sorting, permuting and keeping. Where the types differ, as in block size or stream tag,
 * the expected numbers differ with them.
 */
#include "data/points/typed_p_arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "data/io/bin_test_devices.h"
#include "data/points/point_array_fixture.h"
#include "frame/iptr.h"
#include "geometry/matrix4.h"
#include "host/points/stand_in_point_extra_info.h"
#include "host/services/stand_in_progress.h"
#include "host_api/inax_point_extra_info.h"
#include "runtime/bit_vector.h"

namespace {

using TypedArrayTest = PointArrayTest;

template <class A>
void fill(A& a, const std::vector<NaxVector>& points) {
    for (const NaxVector& p : points)
        a.append(p);
}

// Reads one point for comparison. The result of get is ignored; v starts as a fresh NaxVector.
NaxVector pointOf(const RealPArray& a, int i) {
    NaxVector v;
    a.get(i, v);
    return v;
}

// The current form is tag, count, coordinates in the element type, the scale as a double and a
// colour mode word: 4 + 4 + 36 + 8 + 4 = 56 bytes. Mode 0 means no colours follow.
TEST_F(TypedArrayTest, ThreeFloatPointsWriteTheFiftySixByteForm) {
    FloatPArray a(3);
    fill(a, {{1, 2, 3}, {4.5, -5, 6}, {0.25, 8, -9}});
    BinMemoryOutput out;
    EXPECT_TRUE(a.write(out, 0));
    BigEndianBytes expected;
    expected.i32(0x87E2E7).i32(3);
    for (float v : {1.f, 2.f, 3.f, 4.5f, -5.f, 6.f, 0.25f, 8.f, -9.f})
        expected.f32(v);
    expected.f64(1.0).i32(0);
    ASSERT_EQ(expected.size(), 56u);
    EXPECT_EQ(writtenString(out), expected.str());
}

TEST_F(TypedArrayTest, WriteSelectionLeavesOutTheExcludedPoints) {
    FloatPArray a;
    fill(a, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // The mask names the points to leave out, not those to write. With 2 and 3 excluded, the count
    // word must say 1 and not 3.
    BitVector excluded;
    excluded.set(2);
    excluded.set(3);
    BinMemoryOutput out;
    EXPECT_TRUE(a.writeSelection(out, &excluded));
    BigEndianBytes expected;
    expected.i32(0x87E2E7).i32(1).f32(1).f32(2).f32(3).f64(1.0).i32(0);
    EXPECT_EQ(writtenString(out), expected.str());

    // A mask that excludes nothing takes the block path: the full form.
    BitVector none;
    BinMemoryOutput all;
    EXPECT_TRUE(a.writeSelection(all, &none));
    EXPECT_EQ(all.size(), 4 + 4 + 36 + 8 + 4);
}

// The second argument of write limits the number of points, and 0 stands for all of them. One
// double point takes 4 + 4 + 24 + 8 + 4 = 44 bytes; asking for 7 of 2 gives the 68 bytes of two
// points.
TEST_F(TypedArrayTest, WriteOfMorePointsThanHeldWritesTheHeldOnes) {
    DoublePArray a;
    fill(a, {{1, 2, 3}, {4, 5, 6}});
    BinMemoryOutput some;
    a.write(some, 1);
    EXPECT_EQ(some.size(), 4 + 4 + 24 + 8 + 4);
    BinMemoryOutput more;
    a.write(more, 7);
    EXPECT_EQ(more.size(), 4 + 4 + 48 + 8 + 4);
}

// The older form holds doubles whatever the element type and ends after the coordinates. Reading
// it adds its points after those already held, 2 + 2 = 4, and sets the scale to 1 as the form
// carries none.
TEST_F(TypedArrayTest, TheOlderFormIsConvertedAndAppended) {
    FloatPArray a;
    fill(a, {{1, 1, 1}, {2, 2, 2}});
    a.setScale(3.0);
    BigEndianBytes older;
    older.i32(0x87DEFF).i32(2).f64(0.1).f64(0.2).f64(0.3).f64(-4).f64(5).f64(6);
    BinMemoryInput in = inputOf(older.str());
    EXPECT_TRUE(a.read(in));
    ASSERT_EQ(a.size(), 4);
    EXPECT_EQ(pointOf(a, 1), NaxVector(1, 1, 1));
    float p[3];
    a.getFloats(3, p);
    EXPECT_EQ(p[0], 0.1f);
    EXPECT_EQ(p[1], 0.2f);
    EXPECT_EQ(p[2], 0.3f);
    EXPECT_EQ(pointOf(a, 4), NaxVector(-4, 5, 6));
    EXPECT_EQ(a.scale(), 1.0);
    EXPECT_FALSE(a.hasColors());

    // The current form replaces the count.
    BigEndianBytes current;
    current.i32(0x87E2E7).i32(1).f32(7).f32(8).f32(9).f64(2.5).i32(0);
    BinMemoryInput in2 = inputOf(current.str());
    EXPECT_TRUE(a.read(in2));
    EXPECT_EQ(a.size(), 1);
    EXPECT_EQ(pointOf(a, 1), NaxVector(7, 8, 9));
    EXPECT_EQ(a.scale(), 2.5);

    // DoublePArray reads its own older tag; IntPArray has none.
    DoublePArray d;
    BigEndianBytes olderDouble;
    olderDouble.i32(0x87DEFD).i32(1).f64(0.1).f64(0.2).f64(0.3);
    BinMemoryInput in3 = inputOf(olderDouble.str());
    EXPECT_TRUE(d.read(in3));
    EXPECT_EQ(pointOf(d, 1), NaxVector(0.1, 0.2, 0.3));
    IntPArray i;
    BigEndianBytes olderInt;
    // The older float and double tags lie 1000 below the current ones, but the int array must
    // refuse the number found by the same rule.
    olderInt.i32(0x87E2E9 - 1000).i32(0);
    BinMemoryInput in4 = inputOf(olderInt.str());
    EXPECT_FALSE(i.read(in4));
}

TEST_F(TypedArrayTest, TheOlderFormAppendsWithoutLosingPointsBeyondItsCount) {
    // Reading a short older form must not shrink the storage under the
    // points already held.
    FloatPArray a;
    // 5000 float points need three blocks of 2048 slots. Reserving for the older form's count of 2
    // alone would leave one block and lose most of the points.
    for (int i = 1; i <= 5000; ++i)
        a.appendXYZ(i, 0, 0);
    BigEndianBytes older;
    older.i32(0x87DEFF).i32(2).f64(1).f64(1).f64(1).f64(2).f64(2).f64(2);
    BinMemoryInput in = inputOf(older.str());
    EXPECT_TRUE(a.read(in));
    ASSERT_EQ(a.size(), 5002);
    EXPECT_EQ(pointOf(a, 4000), NaxVector(4000, 0, 0));
    EXPECT_EQ(pointOf(a, 5000), NaxVector(5000, 0, 0));
    EXPECT_EQ(pointOf(a, 5002), NaxVector(2, 2, 2));
}

TEST_F(TypedArrayTest, ElementConversions) {
    IntPArray i;
    // Conversion to int cuts towards zero: 1.9 gives 1, -1.9 gives -1 and 2.5 gives 2.
    i.appendXYZ(1.9, -1.9, 2.5);
    EXPECT_EQ(pointOf(i, 1), NaxVector(1, -1, 2));
    const float f[3] = {-0.5f, 7.99f, 1e20f};
    i.setFloats(1, f);
    EXPECT_EQ(pointOf(i, 1), NaxVector(0, 7, 2147483647));  // saturated, not undefined
    // NaN is stored as 0 and -1e300 as the smallest int. A plain cast of either would be undefined
    // behaviour in C++.
    i.setXYZ(1, std::numeric_limits<double>::quiet_NaN(), -1e300, 3);
    EXPECT_EQ(pointOf(i, 1), NaxVector(0, -2147483648.0, 3));

    FloatPArray fl;
    fl.appendXYZ(0.1, 1e10 + 1, -2);
    // A float near 1e10 moves in steps of 1024, so the added 1 is lost; the double array below
    // keeps it.
    EXPECT_EQ(pointOf(fl, 1), NaxVector(double(0.1f), double(1e10f), -2));

    DoublePArray d;
    d.appendXYZ(0.1, 1e10 + 1, -2);
    EXPECT_EQ(pointOf(d, 1), NaxVector(0.1, 1e10 + 1, -2));
    float narrowed[3];
    d.getFloats(1, narrowed);
    EXPECT_EQ(narrowed[0], 0.1f);
}

TEST_F(TypedArrayTest, RoundToDigitsRoundsHalfUpThenConverts) {
    DoublePArray d;
    d.appendXYZ(0.126, -0.126, 2.0);
    // The value is scaled, a half is added and the floor taken: 0.126 gives 12.6 + 0.5, so 13, so
    // 0.13; -0.126 gives -12.6 + 0.5 = -12.1, so -13.
    d.roundToDigits(2);
    NaxVector p = pointOf(d, 1);
    EXPECT_NEAR(p.x, 0.13, 1e-15);
    EXPECT_NEAR(p.y, -0.13, 1e-15);
    EXPECT_NEAR(p.z, 2.0, 1e-15);
    IntPArray i;
    i.appendXYZ(7, -7, 16);
    // Negative digits round to the left of the decimal point, here to tens: 16 becomes 1.6 + 0.5 =
    // 2.1, so 2, so 20.
    i.roundToDigits(-1);
    EXPECT_EQ(pointOf(i, 1), NaxVector(10, -10, 20));
}

TEST_F(TypedArrayTest, SizeCapacityAndSlotsBeyondTheStorage) {
    FloatPArray a(10);
    EXPECT_EQ(a.capacity(), 2048);
    // Slot 0 takes one place, so the largest size allowed is capacity - 1, here 2047. A refused
    // size leaves the old one unchanged.
    EXPECT_FALSE(a.setSize(a.capacity()));
    EXPECT_FALSE(a.setSize(-1));
    EXPECT_EQ(a.size(), 0);
    EXPECT_TRUE(a.setSize(a.capacity() - 1));
    EXPECT_EQ(a.size(), 2047);

    DoublePArray d;
    EXPECT_EQ(d.capacity(), 1024);
    NaxVector v(1, 1, 1);
    // Reading far beyond the storage succeeds and gives a zero point, so the result of get does
    // not tell whether a position is in use.
    EXPECT_TRUE(d.get(100000, v));
    EXPECT_EQ(v, NaxVector(0, 0, 0));

    // Appending grows the storage one block at a time.
    for (int k = 1; k <= 1024; ++k)
        d.appendXYZ(k, 0, 0);
    EXPECT_EQ(d.capacity(), 2048);
    // Removing more than is held stops at 0, and so does removeLast on an empty array.
    EXPECT_EQ(d.removeLastN(2000), 0);
    d.appendXYZ(1, 1, 1);
    EXPECT_EQ(d.removeLast(), 0);
    EXPECT_EQ(d.removeLast(), 0);
}

TEST_F(TypedArrayTest, PermuteFollowsTheOrderWithColours) {
    FloatPArray a;
    fill(a, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    ASSERT_TRUE(a.enableColors(true));
    for (int i = 1; i <= 3; ++i)
        a.setColorRGB(i, 0.1 * i, 0, 0);
    // Entry d names the old position that moves to d. The colours must take the same route: point
    // 2, with red 0.2, ends up first.
    NaxMM::IntArray order(4);
    order.set(1, 2);
    order.set(2, 3);
    order.set(3, 1);
    a.permute(order);
    EXPECT_EQ(pointOf(a, 1), NaxVector(2, 0, 0));
    EXPECT_EQ(pointOf(a, 2), NaxVector(3, 0, 0));
    EXPECT_EQ(pointOf(a, 3), NaxVector(1, 0, 0));
    float rgb[3];
    a.getColorFloats(1, rgb);
    EXPECT_FLOAT_EQ(rgb[0], 0.2f);
    a.getColorFloats(3, rgb);
    EXPECT_FLOAT_EQ(rgb[0], 0.1f);
}

// A permutation of every point moves point order[d] to d, across the
// store's blocks; an order that repeats an entry follows its cycles as far
// as they reach: {2, 2, 1} gives b a c, and the points after it stay.
TEST_F(TypedArrayTest, PermuteMovesEachPointWhereTheOrderSays) {
    DoublePArray a;
    // Three full blocks and a partial fourth, so the shuffled cycles cross block boundaries many
    // times.
    const int n = 3 * DoublePArray::kBlockPoints + 7;
    for (int i = 1; i <= n; ++i)
        a.appendXYZ(i, -i, 0.5 * i);
    std::vector<int> shuffled(static_cast<size_t>(n));
    std::iota(shuffled.begin(), shuffled.end(), 1);
    std::mt19937 draws(5);
    std::shuffle(shuffled.begin(), shuffled.end(), draws);
    NaxMM::IntArray order(n + 1);
    for (int d = 1; d <= n; ++d)
        order.set(d, shuffled[static_cast<size_t>(d - 1)]);
    a.permute(order);
    ASSERT_EQ(a.size(), n);
    for (int d = 1; d <= n; ++d) {
        // Each point was built from its old position, so the entry e alone tells which point has
        // to be here.
        const double e = order.get(d);
        ASSERT_EQ(pointOf(a, d), NaxVector(e, -e, 0.5 * e)) << d;
    }

    FloatPArray b;
    fill(b, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    // Has entries 0 to 3 only, so point 4 is not covered by the order and stays.
    NaxMM::IntArray repeated(4);
    repeated.set(1, 2);
    repeated.set(2, 2);
    repeated.set(3, 1);
    b.permute(repeated);
    EXPECT_EQ(pointOf(b, 1), NaxVector(2, 0, 0));
    EXPECT_EQ(pointOf(b, 2), NaxVector(1, 0, 0));
    EXPECT_EQ(pointOf(b, 3), NaxVector(3, 0, 0));
    EXPECT_EQ(pointOf(b, 4), NaxVector(4, 0, 0));
}

TEST_F(TypedArrayTest, UniqueSortDropsDuplicatesAndReportsOrderAndKept) {
    // An ASSERT inside the lambda leaves just the lambda, so one failing type does not keep the
    // others from being checked.
    auto check = [&](RealPArray& a, const char* label) {
        a.appendXYZ(1, 0, 0);
        a.appendXYZ(0, 5, 0);
        a.appendXYZ(1, 0, 0);
        NaxMM::IntArray order(1);
        BitVector kept;
        a.sortPoints(true, &order, &kept);
        ASSERT_EQ(a.size(), 2) << label;
        EXPECT_EQ(pointOf(a, 1), NaxVector(0, 5, 0)) << label;
        EXPECT_EQ(pointOf(a, 2), NaxVector(1, 0, 0)) << label;
        // The order holds old positions in sorted sequence. Among the equal points 1 and 3 the
        // earlier one survives; the dropped 3 still appears, at the end here, while kept marks
        // only the survivors 1 and 2.
        EXPECT_EQ(order.get(1), 2) << label;
        EXPECT_EQ(order.get(2), 1) << label;
        EXPECT_EQ(order.get(3), 3) << label;
        EXPECT_TRUE(kept.isSet(1) && kept.isSet(2) && !kept.isSet(3)) << label;
        EXPECT_EQ(kept.getNumSet(), 2) << label;
    };
    FloatPArray f;
    check(f, "float");
    IntPArray i;
    check(i, "int");
    DoublePArray d;
    check(d, "double");
}

TEST_F(TypedArrayTest, SortingCarriesColoursAndRemovesRuns) {
    DoublePArray a;
    ASSERT_TRUE(a.enableColors(true));
    // Four distinct values, with 5 twice and 1 three times, so unique sorting has to close up runs
    // of different length. Red is x / 10, which lets each surviving point be matched with its own
    // colour.
    const double xs[] = {5, 1, 5, 3, 1, 1, 4};
    for (double x : xs) {
        const int i = a.appendXYZ(x, 0, 0);
        a.setColorRGB(i, x / 10, 0, 0);
    }
    BitVector kept;
    a.sortPoints(true, nullptr, &kept);
    ASSERT_EQ(a.size(), 4);
    for (int i = 1; i <= 4; ++i) {
        double r, g, b;
        ASSERT_TRUE(a.getColorRGB(i, r, g, b));
        EXPECT_NEAR(r, pointOf(a, i).x / 10, 1e-6) << i;
    }
    // Four points plus the unused slot 0: the store is cut down together with the array.
    EXPECT_EQ(a.colorInfo()->count(), 5);

    // Without unique every point stays and kept is {1..n}.
    FloatPArray b;
    for (double x : xs)
        b.appendXYZ(x, 0, 0);
    b.sortPoints(false, nullptr, &kept);
    EXPECT_EQ(b.size(), 7);
    EXPECT_EQ(kept.getNumSet(), 7);
    for (int i = 1; i < 7; ++i)
        EXPECT_LE(pointOf(b, i).x, pointOf(b, i + 1).x);

    // An empty array: n stays 0 and kept loses bit 1.
    FloatPArray empty;
    // A bit left over from earlier use has to disappear, or the caller would take point 1 of an
    // empty array as kept.
    kept.set(1);
    empty.sortPoints(true, nullptr, &kept);
    EXPECT_EQ(empty.size(), 0);
    EXPECT_FALSE(kept.isSet(1));
}

TEST_F(TypedArrayTest, KeepCompactsPointsAndColours) {
    IntPArray a;
    ASSERT_TRUE(a.enableColors(true));
    for (int i = 1; i <= 6; ++i) {
        a.appendXYZ(i, i, i);
        a.setColorRGB(i, i / 10.0, 0, 0);
    }
    BitVector mask;
    mask.set(2);
    mask.set(5);
    mask.set(6);
    a.keep(mask);
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(pointOf(a, 1), NaxVector(2, 2, 2));
    EXPECT_EQ(pointOf(a, 3), NaxVector(6, 6, 6));
    double r, g, b;
    // The second kept point is old point 5, so its red must be 0.5.
    a.getColorRGB(2, r, g, b);
    EXPECT_NEAR(r, 0.5, 1e-6);
}

TEST_F(TypedArrayTest, BoundsOfAllOfASelectionAndOfNothing) {
    FloatPArray empty;
    NaxVector lo(5, 5, 5), hi(5, 5, 5);
    // An empty array has zero bounds, with or without a selection, and the starting values of 5
    // are overwritten.
    EXPECT_TRUE(empty.bounds(lo, hi));
    EXPECT_EQ(lo, NaxVector(0, 0, 0));
    EXPECT_EQ(hi, NaxVector(0, 0, 0));
    BitVector all;
    all.setAll(10);
    EXPECT_TRUE(empty.boundsOfSelection(lo, hi, &all));
    EXPECT_EQ(lo, NaxVector(0, 0, 0));

    DoublePArray a;
    // Spread over several blocks, with a NaN that the bounds skip.
    for (int i = 1; i <= 3000; ++i)
        a.appendXYZ(i, -i, i % 7);
    // Only the NaN coordinate is skipped, not the whole point. Its y of 0 still counts, which is
    // why the highest y is 0 and not -1.
    a.setXYZ(1500, std::numeric_limits<double>::quiet_NaN(), 0, 0);
    a.bounds(lo, hi);
    EXPECT_EQ(lo, NaxVector(1, -3000, 0));
    EXPECT_EQ(hi, NaxVector(3000, 0, 6));

    BitVector selection;
    selection.set(10);
    selection.set(20);
    selection.set(5000);  // beyond n: not a point
    // Points 10 and 20 are (10, -10, 3) and (20, -20, 6), since z is i % 7.
    a.boundsOfSelection(lo, hi, &selection);
    EXPECT_EQ(lo, NaxVector(10, -20, 3));
    EXPECT_EQ(hi, NaxVector(20, -10, 6));

    BitVector nothing;
    // Unlike an empty array, an empty selection leaves the bounds inverted, each low above its
    // high, so a caller can tell that nothing was selected.
    a.boundsOfSelection(lo, hi, &nothing);
    EXPECT_EQ(lo, NaxVector(1e42, 1e42, 1e42));
    EXPECT_EQ(hi, NaxVector(-1e42, -1e42, -1e42));
}

// Compares whole-array transforms with transforming one point at a time, for a pure translation, a
// rotation with translation, and a matrix that needs a division. 2500 points fill more than one
// block in both types, and positions 2048 and 2500 lie past the first one.
TEST_F(TypedArrayTest, TransformsMatchThePointByPointDefinition) {
    const Matrix4 translation = Matrix4::translation(NaxVector(1, -2, 3));
    const Matrix4 affine = Matrix4::rotationAboutAxis(NaxVector(1, 1, 0), 0.7) * translation;
    // The changed last row takes the matrix out of the affine case, so the expected value comes
    // from transformPoint.
    Matrix4 projective = affine;
    projective.m[3][0] = 0.01;
    projective.m[3][3] = 2.0;
    for (const Matrix4* m :
         std::initializer_list<const Matrix4*>{&translation, &affine, &projective}) {
        FloatPArray f;
        DoublePArray d;
        for (int i = 1; i <= 2500; ++i) {
            f.appendXYZ(i * 0.5, -i, 3);
            d.appendXYZ(i * 0.5, -i, 3);
        }
        f.transform(*m);
        d.transform(*m);
        for (int i : {1, 777, 2048, 2500}) {
            const NaxVector p(i * 0.5, -i, 3);
            NaxVector expected;
            if (m->isAffine())
                expected = transformPointAffine(p, *m);
            else
                expected = m->transformPoint(p);
            EXPECT_EQ(pointOf(d, i), expected) << i;
            // Stored through a float so that each coordinate is rounded
            // exactly once, as the float array rounds it.
            volatile float rounded[3] = {static_cast<float>(expected.x),
                                         static_cast<float>(expected.y),
                                         static_cast<float>(expected.z)};
            const NaxVector fromFloat(rounded[0], rounded[1], rounded[2]);
            EXPECT_EQ(pointOf(f, i), fromFloat) << i;
        }
    }
    // The identity changes nothing, not even a NaN.
    FloatPArray n;
    n.appendXYZ(std::numeric_limits<double>::quiet_NaN(), 1, 2);
    n.transform(Matrix4());
    EXPECT_TRUE(std::isnan(pointOf(n, 1).x));
}

// Keeps the positions it is told about, in order and with repeats, so a test can compare the exact
// sequence of notifications.
class RecordingListener : public PointChangeListener {
public:
    void pointChanging(int index) override { seen.push_back(index); }
    std::vector<int> seen;
};

TEST_F(TypedArrayTest, TheListenerHearsOfEveryChangedPoint) {
    FloatPArray a;
    RecordingListener listener;
    a.setChangeListener(&listener);
    a.appendXYZ(1, 2, 3);
    a.appendXYZ(4, 5, 6);
    a.setXYZ(1, 0, 0, 0);
    ASSERT_TRUE(a.enableColors(true));
    a.setColorRGB(2, 1, 0, 0);
    a.putColorFloats(2, std::vector<float>{0, 1, 0}.data());  // not told
    a.transform(Matrix4::translation(NaxVector(1, 0, 0)));
    // Two appends give 1, 2, setXYZ gives 1, setColorRGB gives 2, and the transform names both
    // points, 1, 2. Switching colours on adds nothing.
    EXPECT_EQ(listener.seen, (std::vector<int>{1, 2, 1, 2, 1, 2}));
}

TEST_F(TypedArrayTest, EnablingColoursTwiceAndTheEmptyPackedBlock) {
    FloatPArray a;
    a.appendXYZ(1, 2, 3);
    EXPECT_TRUE(a.enableColors(true));
    // False means that nothing changed, not that colours are unavailable; hasColors still says
    // true afterwards.
    EXPECT_FALSE(a.enableColors(true));
    EXPECT_TRUE(a.hasColors());
    EXPECT_TRUE(a.enableColors(false));
    EXPECT_EQ(a.colorInfo(), nullptr);  // an empty store is released
    EXPECT_FALSE(a.enableColors(false));

    // A store present but not in use, packed: the mode word 2 alone.
    a.setColorInfo(new StandInPointExtraInfo);
    a.setPackedColors(true);
    BinMemoryOutput out;
    a.write(out, 0);
    const std::string bytes = writtenString(out);
    BigEndianBytes tail;
    // Of the mode word, 1 stands for colours that follow and 2 for packing, so 2 alone has no
    // colour data behind it and 3 is a packed block.
    tail.f64(1.0).i32(2);
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail.str());
    FloatPArray b;
    BinMemoryInput in = inputOf(bytes);
    EXPECT_TRUE(b.read(in));
    EXPECT_FALSE(b.hasColors());
    EXPECT_EQ(b.colorInfo(), nullptr);
}

// Writes an array, reads it into a new one, and writes that again. 2100 points go past one float
// block and two double blocks, and whole-number coordinates are exact in all three types, so
// points can be compared for equality.
template <class A>
void roundTripWithColours(bool packed, const char* label) {
    A a;
    ASSERT_TRUE(a.enableColors(true)) << label;
    a.setPackedColors(packed);
    for (int i = 1; i <= 2100; ++i) {
        a.appendXYZ(i, -2 * i, i % 13);
        // Multiples of 1 / 255 come through the packed form within 1e-6, so one tolerance serves
        // both modes.
        a.setColorRGB(i, (i % 256) / 255.0, ((i * 7) % 256) / 255.0, 1.0);
    }
    a.setScale(0.125);
    BinMemoryOutput out;
    ASSERT_TRUE(a.write(out, 0)) << label;
    const std::string bytes = writtenString(out);

    A b;
    BinMemoryInput in = inputOf(bytes);
    ASSERT_TRUE(b.read(in)) << label;
    EXPECT_EQ(b.size(), 2100) << label;
    EXPECT_EQ(b.scale(), 0.125) << label;
    ASSERT_TRUE(b.hasColors()) << label;
    for (int i : {1, 2, 1000, 2048, 2100}) {
        EXPECT_EQ(pointOf(b, i), pointOf(a, i)) << label << " " << i;
        float x[3], y[3];
        a.getColorFloats(i, x);
        b.getColorFloats(i, y);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(x[k], y[k], 1e-6) << label << " " << i;
    }
    // Full equality is asked only of the unpacked form; for packed colours the tolerance above has
    // to do.
    EXPECT_TRUE(b.equals(a) || packed) << label;
    // Written again, the form is the same byte for byte.
    b.setPackedColors(packed);
    BinMemoryOutput again;
    b.write(again, 0);
    EXPECT_EQ(writtenString(again), bytes) << label;
}

TEST_F(TypedArrayTest, EveryTypeRoundTripsWithColours) {
    roundTripWithColours<FloatPArray>(false, "float");
    roundTripWithColours<DoublePArray>(false, "double");
    roundTripWithColours<IntPArray>(false, "int");
    roundTripWithColours<FloatPArray>(true, "float packed");
    roundTripWithColours<DoublePArray>(true, "double packed");
    roundTripWithColours<IntPArray>(true, "int packed");
}

// Leaving out point 2 must also leave out its red of 0.5. If colours were written by position
// without regard to the mask, the second value read back would be 0.5 and not 0.75.
TEST_F(TypedArrayTest, ExcludedPointsLeaveTheirColoursOut) {
    FloatPArray a;
    ASSERT_TRUE(a.enableColors(true));
    for (int i = 1; i <= 4; ++i) {
        a.appendXYZ(i, 0, 0);
        a.setColorRGB(i, i / 4.0, 0, 0);
    }
    BitVector excluded;
    excluded.set(2);
    for (bool packed : {false, true}) {
        a.setPackedColors(packed);
        BinMemoryOutput out;
        ASSERT_TRUE(a.writeSelection(out, &excluded));
        FloatPArray b;
        const std::string bytes = writtenString(out);
        BinMemoryInput in = inputOf(bytes);
        ASSERT_TRUE(b.read(in));
        ASSERT_EQ(b.size(), 3);
        const double expected[] = {0.25, 0.75, 1.0};
        for (int i = 1; i <= 3; ++i) {
            double r, g, bl;
            b.getColorRGB(i, r, g, bl);
            // 0.25 is no multiple of 1 / 255, so packing shifts it slightly; one step is about
            // 0.0039 and the tolerance stays below that.
            EXPECT_NEAR(r, expected[i - 1], packed ? 0.003 : 1e-6) << i;
        }
    }
}

// Cuts a coloured 5-point form at each length short of the whole, in both colour modes, and
// expects a refusal from sized and unsized input alike. The cuts fall inside the header, points,
// scale, mode word and colour block in turn, so each reading step has to check for the end itself.
template <class A>
void truncationsFail(const char* label) {
    A a;
    ASSERT_TRUE(a.enableColors(true));
    for (int i = 1; i <= 5; ++i) {
        a.appendXYZ(i, i, i);
        a.setColorRGB(i, 0.5, 0.5, 0.5);
    }
    for (bool packed : {false, true}) {
        a.setPackedColors(packed);
        BinMemoryOutput out;
        a.write(out, 0);
        const std::string bytes = writtenString(out);
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            A b;
            BinMemoryInput in(bytes.data(), static_cast<int64_t>(cut));
            EXPECT_FALSE(b.read(in)) << label << " packed=" << packed << " cut=" << cut;
            // A refused read may leave some points behind, but the size must still fit the
            // storage.
            EXPECT_LE(b.size(), b.capacity() - 1) << label;
            // Without a measured size the reader finds the end only by reading.
            A c;
            UnsizedInput unsized(bytes.substr(0, cut));
            EXPECT_FALSE(c.read(unsized))
                << label << " unsized packed=" << packed << " cut=" << cut;
        }
    }
}

TEST_F(TypedArrayTest, TruncatedStreamsAreRefused) {
    truncationsFail<FloatPArray>("float");
    truncationsFail<DoublePArray>("double");
    truncationsFail<IntPArray>("int");
}

TEST_F(TypedArrayTest, CountsBeyondTheInputAreRefusedBeforeAnythingGrows) {
    FloatPArray a;
    fill(a, {{1, 2, 3}});
    // Remembered to show that the refusal comes before any storage is reserved: the form claims
    // 0x3FFFFFFF points and brings one.
    const int before = a.capacity();
    BigEndianBytes huge;
    huge.i32(0x87E2E7).i32(0x3FFFFFFF).f32(1).f32(2).f32(3);
    BinMemoryInput in = inputOf(huge.str());
    EXPECT_FALSE(a.read(in));
    EXPECT_EQ(a.capacity(), before);
    BigEndianBytes negative;
    negative.i32(0x87E2E7).i32(-5);
    BinMemoryInput in2 = inputOf(negative.str());
    EXPECT_FALSE(a.read(in2));

    // The colour block's count is checked too: nothing is resized.
    BigEndianBytes colours;
    // The point part is complete and valid, so reading gets as far as the colour block, where the
    // count is far larger than the single float behind it.
    colours.i32(0x87E2E7).i32(1).f32(1).f32(2).f32(3).f64(1.0).i32(1).i32(0x7FFFFFF0).f32(1);
    FloatPArray b;
    BinMemoryInput in3 = inputOf(colours.str());
    EXPECT_FALSE(b.read(in3));
    // Either no store was made or it is no larger than one point and slot 0 require.
    EXPECT_TRUE(b.colorInfo() == nullptr || b.colorInfo()->count() <= 2);
    BigEndianBytes packed;
    packed.i32(0x87E2E7).i32(1).f32(1).f32(2).f32(3).f64(1.0).i32(3).i32(1000).i32(5);
    FloatPArray c;
    BinMemoryInput in4 = inputOf(packed.str());
    EXPECT_FALSE(c.read(in4));  // mode 3, truncated: false
}

TEST_F(TypedArrayTest, AFailedReadAfterAShrinkingReserveKeepsTheCountInsideTheStorage) {
    FloatPArray a;
    for (int i = 1; i <= 5000; ++i)
        a.appendXYZ(i, 0, 0);
    // A form of 3 points that breaks off after the first point.
    BigEndianBytes form;
    form.i32(0x87E2E7).i32(3).f32(1).f32(1).f32(1).f32(2).f32(2).f32(2).f32(3).f32(3).f32(3);
    // Keeps 24 bytes: tag and count, the whole first point, and the first float of the second.
    const std::string cut = form.str().substr(0, 8 + 12 + 4);
    // Sized inputs catch the short count up front; an unsized device only
    // finds out in the middle of the block.
    UnsizedInput in(cut);
    EXPECT_FALSE(a.read(in));
    EXPECT_LE(a.size(), a.capacity() - 1);
    // Room for 3 points is a single block, so the storage has shrunk under the 5000 points held
    // before; the size must have come down with it.
    EXPECT_EQ(a.capacity(), 2048);
}

TEST_F(TypedArrayTest, ACancelledWriteStopsAndFails) {
    auto* progress = new StandInProgress;
    ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, progress));
    FloatPArray a;
    // More than two blocks of points, so a cancel at the first progress update still leaves points
    // unwritten.
    for (int i = 1; i <= 2048 * 3; ++i)
        a.appendXYZ(i, 0, 0);
    a.setProgressSink(true);
    progress->cancelAtUpdate(1);
    BinMemoryOutput out;
    EXPECT_FALSE(a.write(out, 0));
    // Only part of the points went out: no scale, no colour block.
    EXPECT_LT(out.size(), 8 + 12 * a.size());

    // Reading reports the same way and stops when cancelled.
    progress->cancelAtUpdate(0);
    a.setAborted(false);
    BinMemoryOutput full;
    ASSERT_TRUE(a.write(full, 0));
    FloatPArray b;
    b.setProgressSink(true);
    progress->cancelAtUpdate(1);
    const std::string bytes = writtenString(full);
    BinMemoryInput in = inputOf(bytes);
    EXPECT_FALSE(b.read(in));
}

TEST_F(TypedArrayTest, ProgressIsReportedAboutFiftyTimesAtMost) {
    auto* progress = new StandInProgress;
    ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, progress));
    DoublePArray a;
    // 120 blocks of 1024 points. One report for each block would exceed the limit of 61 checked
    // below, so reports have to be spaced out.
    const int n = 1024 * 120;
    for (int i = 1; i <= n; ++i)
        a.appendXYZ(i, 0, 0);
    a.setProgressSink(true);
    BinMemoryOutput out;
    ASSERT_TRUE(a.write(out, 0));
    const int updates = progress->updateCount();
    EXPECT_GT(updates, 10);
    EXPECT_LE(updates, 61);
}

TEST_F(TypedArrayTest, CopiesConversionsAndAssignment) {
    FloatPArray a;
    ASSERT_TRUE(a.enableColors(true));
    fill(a, {{1, 2, 3}, {4, 5, 6}});
    a.setColorRGB(2, 0.5, 0.25, 1);
    a.setScale(2.0);

    // The copies are owned by the caller, hence the unique_ptr. Leaving the colours out still
    // keeps the points and the scale.
    std::unique_ptr<RealPArray> withColours(a.copy(true));
    std::unique_ptr<RealPArray> without(a.copy(false));
    EXPECT_STREQ(withColours->className(), "FloatPArray");
    EXPECT_TRUE(withColours->equals(a));
    EXPECT_FALSE(without->hasColors());
    EXPECT_EQ(without->size(), 2);
    EXPECT_EQ(without->scale(), 2.0);

    IPtr<IRealPArray> cloned(a.clone());
    ASSERT_TRUE(cloned);
    EXPECT_TRUE(cloned->hasColors());
    EXPECT_EQ(cloned->size(), 2);

    DoublePArray converted(a);
    EXPECT_EQ(pointOf(converted, 2), NaxVector(4, 5, 6));
    EXPECT_TRUE(converted.hasColors());

    FloatPArray assigned;
    assigned.setScale(9.0);
    // The assignment operator brings points and colours but not the scale. The assign call further
    // down also takes over the scale, 2 in that case, so the two are not interchangeable.
    assigned = a;
    EXPECT_EQ(assigned.size(), 2);
    EXPECT_TRUE(assigned.hasColors());
    EXPECT_EQ(assigned.scale(), 9.0);  // the scale stays

    std::unique_ptr<RealPArray> fresh(a.newArray(5000));
    EXPECT_EQ(fresh->size(), 0);
    // Room for 5000 points takes 5001 slots because of slot 0; the new array itself starts empty.
    EXPECT_GE(fresh->capacity(), 5001);

    IntPArray generic;
    generic.assign(a);
    EXPECT_EQ(pointOf(generic, 1), NaxVector(1, 2, 3));
    EXPECT_TRUE(generic.hasColors());
    EXPECT_EQ(generic.scale(), 2.0);
}

TEST_F(TypedArrayTest, QueryNamesAndTags) {
    FloatPArray f;
    IntPArray i;
    DoublePArray d;
    EXPECT_EQ(f.typeTag(), 0x87E2E7);
    EXPECT_EQ(i.typeTag(), 0x87E2E9);
    EXPECT_EQ(d.typeTag(), 0x87E2E5);
    // The result ranks the match: 2 for the type's current tag, 1 for its older one, 0 for a tag
    // it cannot read, including the current tag of another type.
    EXPECT_EQ(f.matchTag(0x87E2E7), 2);
    EXPECT_EQ(f.matchTag(0x87DEFF), 1);
    EXPECT_EQ(f.matchTag(0x87E2E5), 0);
    EXPECT_EQ(d.matchTag(0x87DEFD), 1);
    EXPECT_EQ(i.matchTag(0x87E2E9 - 1000), 0);

    for (RealPArray* a : std::initializer_list<RealPArray*>{&f, &i, &d}) {
        void* found = nullptr;
        EXPECT_TRUE(a->queryInterface(a->className(), &found, false));
        // Asking by class name gives the address of the object itself, whereas the interface name
        // gives its IRealPArray part, which may lie elsewhere.
        EXPECT_EQ(found, static_cast<void*>(a));
        found = nullptr;
        EXPECT_TRUE(a->queryInterface("IRealPArray", &found, false));
        EXPECT_EQ(found, static_cast<IRealPArray*>(a));
        found = nullptr;
        EXPECT_TRUE(a->queryInterface("RealPArray", &found, false));
        found = nullptr;
        EXPECT_FALSE(a->queryInterface("NaxVectorArray", &found, false));
    }
}

TEST_F(TypedArrayTest, BulkCopiesMatchThePointAccessors) {
    FloatPArray a;
    for (int i = 1; i <= 5000; ++i)
        a.appendXYZ(i, i * 0.5, -i);
    std::vector<double> out(3 * 4000);
    // Copies points 500 to 4499, crossing block boundaries. The last z sits at index 3 x 3999 + 2
    // and belongs to point 4499.
    a.copyOut(500, 4000, out.data());
    EXPECT_EQ(out[0], 500);
    EXPECT_EQ(out[3 * 3999 + 2], -4499);
    std::vector<float> values(3 * 3000, 2.0f);
    // Overwrites points 1000 to 3999. Points 999 and 4000 are checked as well, since an error by
    // one in the range would change one of them.
    a.copyIn(1000, 3000, values.data());
    EXPECT_EQ(pointOf(a, 999), NaxVector(999, 499.5, -999));
    EXPECT_EQ(pointOf(a, 1000), NaxVector(2, 2, 2));
    EXPECT_EQ(pointOf(a, 3999), NaxVector(2, 2, 2));
    EXPECT_EQ(pointOf(a, 4000), NaxVector(4000, 2000, -4000));
}

TEST_F(TypedArrayTest, ArraysComeFromTheHostFactoryByStreamWord) {
    DoublePArray a;
    a.appendXYZ(1, 2, 3);
    BinMemoryOutput out;
    a.write(out, 0);
    const std::string bytes = writtenString(out);
    BinMemoryInput in = inputOf(bytes);
    // The first word of the stream selects the type, and the host's factory makes the array. An
    // unknown word or a missing factory gives null, so callers have to test the result.
    IPtr<IRealPArray> made(RealPArray::arrayForStream(in));
    ASSERT_TRUE(made);
    EXPECT_STREQ(made->className(), "DoublePArray");
    EXPECT_TRUE(made->read(in));  // the word was only peeked
    EXPECT_EQ(made->size(), 1);

    BigEndianBytes unknown;
    unknown.i32(12345);
    BinMemoryInput in2 = inputOf(unknown.str());
    EXPECT_EQ(RealPArray::arrayForStream(in2), nullptr);

    host().removeService(IRealPArrayFactory::kInterfaceName);
    BinMemoryInput in3 = inputOf(bytes);
    EXPECT_EQ(RealPArray::arrayForStream(in3), nullptr);
}

TEST_F(TypedArrayTest, PagingInAndOut) {
    FloatPArray a;
    for (int i = 1; i <= 5000; ++i)
        a.appendXYZ(i, 0, 0);
    ASSERT_TRUE(a.enableColors(true));
    // Sends the storage out and brings it back; a point in the last block must still have its
    // value.
    a.pageOut();
    a.pageIn();
    EXPECT_TRUE(a.isResident());
    EXPECT_EQ(pointOf(a, 4999), NaxVector(4999, 0, 0));
}

}  // namespace
