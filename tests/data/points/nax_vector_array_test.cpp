/*
 * Covers the array that stores its points as NaxVector: growth, its own byte form, element access,
 * permuting, sorting and copying. Positions count from 1 and the storage keeps an unused slot 0,
 * so the capacity must stay above the size. Its stream form goes through writeTo and read and
 * holds a header, a count and three doubles a point, with no scale or colour block. The write
 * calls of the base interface are not supported here and report an assertion, which one test
 * checks by count. Most tests build a small array, change it, and compare elements by position.
 */
#include "data/points/nax_vector_array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "data/io/bin_test_devices.h"
#include "data/points/point_array_fixture.h"
#include "data/points/typed_p_arrays.h"
#include "geometry/matrix4.h"
#include "runtime/bit_vector.h"

namespace {

using VectorArrayTest = PointArrayTest;

// A new array owns no storage; the first append brings 1024 slots, and each time the size reaches
// the capacity the capacity doubles. Slot 0 takes one place, so 1023 points fit in the first
// block, point 1024 forces 2048 slots, and point 2048 forces 4096.
TEST_F(VectorArrayTest, StorageGrowsByDoublingFromOneBlock) {
    NaxVectorArray a;
    EXPECT_EQ(a.capacity(), 0);
    a.append(NaxVector(1, 2, 3));
    EXPECT_EQ(a.capacity(), 1024);
    for (int i = 2; i < 1024; ++i)
        a.append(NaxVector(i, 0, 0));
    EXPECT_EQ(a.capacity(), 1024);  // n = 1023: still inside the first block
    a.append(NaxVector(1024, 0, 0));
    EXPECT_EQ(a.size(), 1024);
    EXPECT_EQ(a.capacity(), 2048);
    for (int i = 1025; i <= 2048; ++i)
        a.append(NaxVector(i, 0, 0));
    EXPECT_EQ(a.capacity(), 4096);
    EXPECT_EQ(a.element(2048), NaxVector(2048, 0, 0));
    EXPECT_EQ(a.element(1), NaxVector(1, 2, 3));

    const double p[3] = {7, 8, 9};
    EXPECT_EQ(a.appendDoubles(p), 2049);
    // A null pointer still appends: the new point is zero and the returned count goes up by one.
    EXPECT_EQ(a.appendDoubles(nullptr), 2050);
    EXPECT_EQ(a.element(2050), NaxVector(0, 0, 0));

    NaxVectorArray sized(5);
    EXPECT_EQ(sized.capacity(), 1024);
    sized.reserve(10);
    EXPECT_EQ(sized.capacity(), 1024);  // never shrinks
}

TEST_F(VectorArrayTest, TwoPointsWriteFiftySixBytes) {
    NaxVectorArray a;
    a.append(NaxVector(1, 2, 3));
    a.append(NaxVector(-4, 0.5, 6));
    BinMemoryOutput out;
    EXPECT_TRUE(a.writeTo(out));
    BigEndianBytes expected;
    // 4 bytes of header, 4 of count and 2 x 24 of coordinates make the 56 bytes checked below.
    expected.i32(0x0B916B00).i32(2).f64(1).f64(2).f64(3).f64(-4).f64(0.5).f64(6);
    EXPECT_EQ(writtenString(out), expected.str());
    EXPECT_EQ(out.size(), 56);

    NaxVectorArray b;
    // A point already in the target shows that read replaces the contents instead of adding to
    // them.
    b.append(NaxVector(9, 9, 9));
    const std::string bytes = writtenString(out);
    BinMemoryInput in = inputOf(bytes);
    EXPECT_TRUE(b.read(in));
    EXPECT_EQ(b.size(), 2);
    EXPECT_EQ(b.element(2), NaxVector(-4, 0.5, 6));
}

TEST_F(VectorArrayTest, LongListsRoundTripAcrossBlocks) {
    NaxVectorArray a;
    for (int i = 1; i <= 3000; ++i)
        a.append(NaxVector(i, -i, 0.5 * i));
    BinMemoryOutput out;
    ASSERT_TRUE(a.writeTo(out));
    const std::string bytes = writtenString(out);
    NaxVectorArray b;
    BinMemoryInput in = inputOf(bytes);
    ASSERT_TRUE(b.read(in));
    ASSERT_EQ(b.size(), 3000);
    // The positions on both sides of the 1024 boundary, where a slip in block arithmetic would
    // show first, plus the two ends.
    for (int i : {1, 1023, 1024, 1025, 3000})
        EXPECT_EQ(b.element(i), a.element(i)) << i;
}

TEST_F(VectorArrayTest, BadHeadersCountsAndTruncationsAreRefusedLeavingTheListEmpty) {
    NaxVectorArray a;
    a.append(NaxVector(1, 1, 1));
    a.append(NaxVector(2, 2, 2));
    BinMemoryOutput out;
    a.writeTo(out);
    const std::string good = writtenString(out);

    // With a count of 0 in each form the header alone can cause the refusal. 0x0B916B01 is among
    // them although isVectorArrayHeader accepts 0x0B916B07 below: that check takes a wider range
    // of headers than read does.
    const int badHeaders[] = {0x0B916B01, -1, 0x0B916C00, 0};
    for (int header : badHeaders) {
        BigEndianBytes form;
        form.i32(header).i32(0);
        NaxVectorArray b;
        b.append(NaxVector(5, 5, 5));
        BinMemoryInput in = inputOf(form.str());
        EXPECT_FALSE(b.read(in)) << std::hex << header;
        EXPECT_EQ(b.size(), 0);
    }
    BigEndianBytes negative;
    negative.i32(0x0B916B00).i32(-1);
    NaxVectorArray c;
    BinMemoryInput in = inputOf(negative.str());
    EXPECT_FALSE(c.read(in));
    BigEndianBytes huge;
    // The count claims over two thousand million points but a single double follows. It has to be
    // refused against the size of the input before storage is reserved, or a few bytes could
    // demand gigabytes.
    huge.i32(0x0B916B00).i32(0x7FFFFFF0).f64(1);
    BinMemoryInput in2 = inputOf(huge.str());
    EXPECT_FALSE(c.read(in2));
    EXPECT_EQ(c.capacity(), 0);  // nothing grew

    // Cuts the 56-byte form at each length from 0 to 55. The unsized device cannot reveal the
    // short length beforehand, so read fails partway and must still drop both the old point and
    // the ones it had taken in.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        NaxVectorArray d;
        d.append(NaxVector(5, 5, 5));
        UnsizedInput unsized(good.substr(0, cut));
        EXPECT_FALSE(d.read(unsized)) << cut;
        EXPECT_EQ(d.size(), 0) << cut;
    }
    EXPECT_TRUE(NaxVectorArray::isVectorArrayHeader(0x0B916B00));
    EXPECT_TRUE(NaxVectorArray::isVectorArrayHeader(0x0B916B07));
    EXPECT_FALSE(NaxVectorArray::isVectorArrayHeader(-1));
}

TEST_F(VectorArrayTest, TransformAlwaysRewritesWithTheDivision) {
    NaxVectorArray a;
    a.append(NaxVector(1, 2, 3));
    a.append(NaxVector(std::numeric_limits<double>::infinity(), 0, 0));
    a.transform(Matrix4());
    EXPECT_EQ(a.element(1), NaxVector(1, 2, 3));
    EXPECT_TRUE(std::isnan(a.element(2).y));  // inf x 0 rewritten: identity is not skipped

    Matrix4 m = Matrix4::scaling(2.0);
    // Scaling by 2 and then dividing by the corner entry 2 cancels out: (1, 2, 3) becomes (2, 4,
    // 6) and returns to (1, 2, 3). Without the division the doubled point would remain.
    m.m[3][3] = 2.0;
    NaxVectorArray b;
    b.append(NaxVector(1, 2, 3));
    b.transform(m);
    EXPECT_EQ(b.element(1), NaxVector(1, 2, 3));
}

TEST_F(VectorArrayTest, DirectAccessors) {
    NaxVectorArray a;
    for (int i = 1; i <= 4; ++i)
        a.append(NaxVector(i, 0, 0));
    NaxVector v;
    EXPECT_FALSE(a.getChecked(0, v));
    EXPECT_FALSE(a.getChecked(5, v));
    EXPECT_TRUE(a.getChecked(4, v));
    EXPECT_EQ(v, NaxVector(4, 0, 0));

    // Setting position 9 of a 4-point array extends it to 9 and fills the gap, here seen at
    // position 7, with zero points.
    a.setAt(9, NaxVector(9, 9, 9));
    EXPECT_EQ(a.size(), 9);
    EXPECT_EQ(a.element(7), NaxVector(0, 0, 0));
    EXPECT_EQ(a.element(9), NaxVector(9, 9, 9));

    a.removeAt(2);
    EXPECT_EQ(a.size(), 8);
    EXPECT_EQ(a.element(2), NaxVector(3, 0, 0));
    a.insertAt(1, NaxVector(-1, 0, 0));
    EXPECT_EQ(a.size(), 9);
    EXPECT_EQ(a.element(1), NaxVector(-1, 0, 0));
    EXPECT_EQ(a.element(2), NaxVector(1, 0, 0));
    // Inserting at size + 1 is allowed and acts as an append.
    a.insertAt(10, NaxVector(10, 0, 0));
    EXPECT_EQ(a.element(10), NaxVector(10, 0, 0));

    NaxVectorArray r;
    for (int i = 1; i <= 5; ++i)
        r.append(NaxVector(i, 0, 0));
    r.reverse();
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(r.element(i).x, 6 - i);
    // Asking for more than the array holds empties it; the result is the number of points left.
    EXPECT_EQ(r.removeLastN(10), 0);
}

TEST_F(VectorArrayTest, PermuteVectorsFollowsCyclesWithoutGrowingForEmptyEntries) {
    NaxVectorArray a;
    for (int i = 1; i <= 3; ++i)
        a.append(NaxVector(i, 0, 0));
    // Four entries for three points, because entry 0 is unused. Entry d names the old position
    // whose point moves to d, so 2, 3, 1 yields the points 2, 3, 1.
    NaxMM::IntArray order(4);
    order.set(1, 2);
    order.set(2, 3);
    order.set(3, 1);
    a.permute(order);
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(a.element(1).x, 2);
    EXPECT_EQ(a.element(2).x, 3);
    EXPECT_EQ(a.element(3).x, 1);

    // A cycle through a position beyond n extends n.
    NaxVectorArray b;
    b.append(NaxVector(1, 0, 0));
    b.append(NaxVector(2, 0, 0));
    // Swaps positions 2 and 5 of a 2-point array. Position 5 counts as a zero point, which lands
    // in 2, and the size becomes 5; the entries left unset move nothing.
    NaxMM::IntArray swap(8);
    swap.set(2, 5);
    swap.set(5, 2);
    b.permuteVectors(swap, 5);
    EXPECT_EQ(b.size(), 5);
    EXPECT_EQ(b.element(2), NaxVector(0, 0, 0));
    EXPECT_EQ(b.element(5), NaxVector(2, 0, 0));
}

TEST_F(VectorArrayTest, GenericSortAndKeepThroughTheInterface) {
    NaxVectorArray a;
    a.append(NaxVector(1, 0, 0));
    a.append(NaxVector(0, 5, 0));
    a.append(NaxVector(1, 0, 0));
    NaxMM::IntArray order(1);
    BitVector kept;
    a.sortPoints(true, &order, &kept);
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a.element(1), NaxVector(0, 5, 0));
    EXPECT_EQ(a.element(2), NaxVector(1, 0, 0));
    // The order lists old positions in sorted sequence: 2 for (0, 5, 0), then 1 and 3 for the two
    // equal points. The dropped duplicate is still listed, so the order can be longer than the
    // array.
    EXPECT_EQ(order.get(1), 2);
    EXPECT_EQ(order.get(2), 1);
    EXPECT_EQ(order.get(3), 3);
    EXPECT_EQ(kept.getNumSet(), 2);

    NaxVectorArray b;
    for (int i = 1; i <= 5; ++i)
        b.append(NaxVector(i, 0, 0));
    BitVector mask;
    mask.set(1);
    mask.set(4);
    // Beyond the five points, so it adds nothing to the result.
    mask.set(40);
    b.keep(mask);
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b.element(2), NaxVector(4, 0, 0));
}

TEST_F(VectorArrayTest, UnsupportedOperationsReportTheBaseAssertion) {
    NaxVectorArray a;
    const float f[3] = {1, 2, 3};
    EXPECT_EQ(a.appendFloats(f), 0);
    EXPECT_FALSE(a.setFloats(1, f));
    BinMemoryOutput out;
    EXPECT_FALSE(a.write(out, 0));
    EXPECT_FALSE(a.writeSelection(out, nullptr));
    // One report for each of the four calls above, all with the same expression and file since
    // they come from the shared base.
    const auto reports = asserts().reports();
    ASSERT_EQ(reports.size(), 4u);
    for (const auto& r : reports) {
        EXPECT_EQ(r.expression, "0");
        EXPECT_EQ(r.file, "realparray");
    }
}

TEST_F(VectorArrayTest, CopiesAndConversions) {
    FloatPArray f;
    f.appendXYZ(1.5, 2, 3);
    f.appendXYZ(4, 5, 6);
    NaxVectorArray v(f, false);
    EXPECT_EQ(v.size(), 2);
    EXPECT_EQ(v.element(1), NaxVector(1.5, 2, 3));

    std::unique_ptr<RealPArray> c(v.copy(true));
    EXPECT_STREQ(c->className(), "NaxVectorArray");
    EXPECT_TRUE(c->equals(v));

    NaxVectorArray w;
    w.setScale(4.0);
    // Assignment copies the points but leaves the target's own scale of 4 in place.
    w = v;
    EXPECT_EQ(w.size(), 2);
    EXPECT_EQ(w.scale(), 4.0);

    FloatPArray back(v);
    EXPECT_EQ(back.size(), 2);

    void* found = nullptr;
    EXPECT_TRUE(v.queryInterface("NaxVectorArray", &found, false));
    found = nullptr;
    EXPECT_TRUE(v.queryInterface("IRealPArray", &found, false));
    // Compared after a cast to the interface, because the address of a base part may differ from
    // that of the whole object.
    EXPECT_EQ(found, static_cast<IRealPArray*>(&v));

    v.releaseStorage();
    EXPECT_EQ(v.size(), 0);
    EXPECT_EQ(v.capacity(), 0);
}

}  // namespace
