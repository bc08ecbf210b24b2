/*
 * Checks an array of points numbered from 1, each with a line, a position and a value, together
 * with a separate list of direction records looked up by line and position. The tests cover
 * editing, selection, conversion and appending, then the binary form, where bytes are built by
 * hand and compared with what is written or fed to the reader. The line count is a stored number
 * that setPoint raises and append leaves alone, so the way a test fills the array matters.
 * Direction records have a life of their own: they must arrive in rising order and they outlive
 * clear.
 */
#include "data/grid/nax_scan_line_array.h"

#include <gtest/gtest.h>

#include "data/grid/nax_grid_array.h"
#include "data/io/chunk_bytes.h"
#include "frame/iptr.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

using namespace chunk_bytes;
using ScanLineArrayTest = PagedTest;
using Point = NaxScanLineArray::Point;

TEST_F(ScanLineArrayTest, NewArrayAndSetPointPadding) {
    NaxScanLineArray a;
    EXPECT_EQ(a.pointCount(), 0);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a.lineCount(), 0);  // lineCount_ is 1, but the array is empty

    // Setting a point past the end fills the gap with zero points and raises the line count to the
    // line given.
    a.setPoint(5, 3, 17, 4);
    EXPECT_EQ(a.pointCount(), 5);
    EXPECT_EQ(a.lineCount(), 3);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(a.point(i), (Point{0, 0, 0})) << i;
    int line = 0, position = 0, value = 0;
    a.getPoint(5, line, position, value);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(position, 17);
    EXPECT_EQ(value, 4);
    int onlyLine = 0;
    // The value is also the return value, and null output pointers are skipped.
    EXPECT_EQ(a.getPoint(5, &onlyLine, nullptr, nullptr), 4);
    EXPECT_EQ(onlyLine, 3);
    a.setPoint(2, 1, 1, 1);  // inside: no padding, the line count stays
    EXPECT_EQ(a.pointCount(), 5);
    EXPECT_EQ(a.lineCount(), 3);
    a.setPoint(0, 9, 9, 9);  // element 0 is never a point
    EXPECT_EQ(a.point(0), (Point{0, 0, 0}));
}

TEST_F(ScanLineArrayTest, RemoveLastOnEmptyKeepsCountZero) {
    NaxScanLineArray a;
    a.removeLast();
    EXPECT_EQ(a.pointCount(), 0);
    a.append(1, 2, 3);
    EXPECT_EQ(a.removeLast(), (Point{1, 2, 3}));
    a.removeLast();
    EXPECT_EQ(a.pointCount(), 0);
    // If removing from an empty array had taken the count below zero, this append would not bring
    // it to 1.
    a.append(4, 4, 4);
    EXPECT_EQ(a.pointCount(), 1);
}

TEST_F(ScanLineArrayTest, LineDirections) {
    NaxScanLineArray a;
    EXPECT_TRUE(a.appendLineDirection(1, 0, NaxVector(2, 0, 0)));
    EXPECT_TRUE(a.appendLineDirection(1, 1, NaxVector(0, 3, 0)));
    // Records must rise strictly by line and then by position. Lines may be skipped, and a zero
    // vector still counts as a record.
    EXPECT_TRUE(a.appendLineDirection(3, 2, NaxVector(0, 0, 0)));  // line 2 skipped
    EXPECT_TRUE(a.appendLineDirection(3, 5, NaxVector(0, 0, -4)));
    EXPECT_EQ(a.lineRecordCount(), 4);
    // A repeated pair or a step back is refused and stores nothing.
    EXPECT_FALSE(a.appendLineDirection(3, 5, NaxVector(1, 0, 0)));
    EXPECT_FALSE(a.appendLineDirection(2, 9, NaxVector(1, 0, 0)));
    EXPECT_EQ(a.lineRecordCount(), 4);

    EXPECT_EQ(a.lineDirection(1, 0), NaxVector(1, 0, 0));  // normalised
    EXPECT_EQ(a.lineDirection(1, 1), NaxVector(0, 1, 0));
    EXPECT_EQ(a.lineDirection(3, 2), NaxVector(0, 0, 0));  // a zero vector stays zero
    EXPECT_EQ(a.lineDirection(3, 5), NaxVector(0, 0, -1));
    EXPECT_EQ(a.lineDirection(2, 0), NaxVector());  // skipped line: entry 0
    EXPECT_EQ(a.lineDirection(0, 0), NaxVector());
    EXPECT_EQ(a.lineDirection(7, 0), NaxVector());  // beyond the index
    EXPECT_EQ(a.lineDirection(-1, 0), NaxVector());
    // Cut to 16 bits, 65536 would become 0 and wrongly find the record of (1, 0).
    EXPECT_EQ(a.lineDirection(1, 65536), NaxVector());
    // Line 1 has no position 2; the record of (3, 2) lies within reach of
    // the search but belongs to another line.
    EXPECT_EQ(a.lineDirection(1, 2), NaxVector());

    // clear keeps the records.
    a.append(1, 0, 0);
    // Only the points go; the lookup below still finds its direction.
    a.clear();
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a.lineDirection(1, 1), NaxVector(0, 1, 0));
}

TEST_F(ScanLineArrayTest, SelectionsKeepAndPermute) {
    NaxScanLineArray a;
    a.append(1, 5, 0);
    a.append(2, 5, 1);
    a.append(1, 6, 2);
    a.append(1, 5, 3);
    BitVector out;
    // A bit left from earlier use must be gone afterwards, so selecting replaces the contents of
    // the set and does not add to them.
    out.set(40);
    a.selectLine(out, 1);
    EXPECT_EQ(out.getNumSet(), 3);
    EXPECT_FALSE(out.isSet(40));
    EXPECT_TRUE(out.isSet(4));
    a.selectKeyPair(out, 1, 5);
    EXPECT_EQ(out.getNumSet(), 2);
    EXPECT_TRUE(out.isSet(1));
    EXPECT_TRUE(out.isSet(4));
    a.selectLine(out, 1 + 65536);  // no wrap-around
    EXPECT_EQ(out.getNumSet(), 0);

    // Entry i names the old point that moves to place i; entry 0 is unused. Point 1 takes old
    // point 4 and so gets value 3.
    NaxScanLineArray::IndexArray perm(5, 1);
    perm.set(1, 4);
    perm.set(2, 1);
    perm.set(3, 2);
    perm.set(4, 3);
    a.permute(perm);
    EXPECT_EQ(a.pointValue(1), 3);
    EXPECT_EQ(a.pointValue(2), 0);
    EXPECT_EQ(a.pointValue(4), 2);

    BitVector members;
    members.set(2);
    members.set(4);
    members.set(9);  // beyond the points: ignored
    // The kept points close up in their old order: 2 becomes 1 and 4 becomes 2. The return value
    // is the number kept.
    EXPECT_EQ(a.keep(members), 2);
    EXPECT_EQ(a.pointCount(), 2);
    EXPECT_EQ(a.pointValue(1), 0);
    EXPECT_EQ(a.pointValue(2), 2);
}

TEST_F(ScanLineArrayTest, ConversionsCopiesAndAppending) {
    NaxGridArray grid;
    grid.append(NaxGridPoint(3, 4));
    grid.append(NaxGridPoint(3, 5));
    grid.append(NaxGridPoint(6, 1));
    NaxScanLineArray fromGrid(grid);
    EXPECT_EQ(fromGrid.pointCount(), 3);
    EXPECT_EQ(fromGrid.lineCount(), 1);
    EXPECT_EQ(fromGrid.point(3), (Point{1, 6, 1}));

    fromGrid.appendLineDirection(1, 3, NaxVector(1, 1, 0));
    IPtr<INaxScanLineArray> clone(fromGrid.clone());
    auto* copy = dynamic_cast<NaxScanLineArray*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(*copy == fromGrid);
    EXPECT_EQ(copy->lineDirection(1, 3), fromGrid.lineDirection(1, 3));

    const NaxScanLineArray viaInterface(static_cast<const INaxScanLineArray&>(fromGrid));
    EXPECT_TRUE(viaInterface == fromGrid);
    // Copying through the interface brings the points but not the direction records. The
    // comparison above still holds, so equality does not look at the records.
    EXPECT_EQ(viaInterface.lineRecordCount(), 0);

    NaxScanLineArray target;
    // Unlike the constructor above, copyFrom carries the records over even when it is handed an
    // interface pointer.
    target.copyFrom(static_cast<INaxScanLineArray*>(&fromGrid));
    EXPECT_TRUE(target == fromGrid);
    EXPECT_EQ(target.lineRecordCount(), 1);
    NaxGridArray notALineArray;
    target.copyFrom(static_cast<INaxGridArray*>(&notALineArray));  // ignored
    EXPECT_EQ(target.pointCount(), 3);

    NaxScanLineArray first;
    first.setPoint(1, 1, 0, 0);
    first.setPoint(2, 2, 0, 0);
    first.appendLineDirection(2, 0, NaxVector(0, 1, 0));
    NaxScanLineArray second;
    second.setPoint(1, 1, 7, 7);
    second.appendLineDirection(1, 7, NaxVector(0, 0, 1));
    first.appendArray(second);
    EXPECT_EQ(first.pointCount(), 3);
    EXPECT_EQ(first.point(3), (Point{3, 7, 7}));
    EXPECT_EQ(first.lineCount(), 3);
    EXPECT_EQ(first.lineDirection(3, 7), NaxVector(0, 0, 1));
    EXPECT_EQ(first.lineDirection(2, 0), NaxVector(0, 1, 0));
}

// Three words of 4 bytes: the type number with the version in the low byte, the line count and the
// number of points.
Bytes lineArrayHeader(int version, int lineCount, int n) {
    Bytes out;
    be(out, uint32_t(0xD8A69) << 8 | uint32_t(version), 4);
    be(out, uint32_t(lineCount), 4);
    be(out, uint32_t(n), 4);
    return out;
}

TEST_F(ScanLineArrayTest, BinaryFormVersion1AndSkip) {
    NaxScanLineArray a;
    a.append(1, 2, 3);  // append leaves the line count alone
    a.append(4, 5, 6);
    a.setPoint(3, 7, 8, 9);
    BitVector skip;
    skip.set(2);
    skip.set(50);  // not a point: does not shorten the count
    BinMemoryOutput out;
    ASSERT_TRUE(a.write(out, &skip));
    // The point count in the header leaves out the skipped point, while the line count is written
    // as stored, 7. Each remaining point takes three 2-byte numbers.
    Bytes expected = lineArrayHeader(1, 7, 2);
    for (int v : {1, 2, 3, 7, 8, 9})
        be(expected, uint32_t(v), 2);
    EXPECT_EQ(written(out), expected);

    NaxScanLineArray back;
    BinMemoryInput in = inputOver(expected);
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.pointCount(), 2);
    EXPECT_EQ(back.lineCount(), 7);
    EXPECT_EQ(back.point(2), (Point{7, 8, 9}));
    EXPECT_TRUE(NaxScanLineArray::isScanLineArrayTag(0xD8A6901u));
}

TEST_F(ScanLineArrayTest, Version0ValuesCountRunsOfPositions) {
    // Version 0 packs a point into one word, line in the upper half and position in the lower, and
    // stores no value. The reader makes up the value by counting how often the position has just
    // repeated.
    Bytes bytes = lineArrayHeader(0, 1, 4);
    for (uint32_t w : {1u << 16 | 7u, 1u << 16 | 7u, 1u << 16 | 8u, 2u << 16 | 8u})
        be(bytes, w, 4);
    NaxScanLineArray a;
    BinMemoryInput in = inputOver(bytes);
    ASSERT_TRUE(a.read(in));
    EXPECT_EQ(a.point(1), (Point{1, 7, 0}));
    EXPECT_EQ(a.point(2), (Point{1, 7, 1}));
    EXPECT_EQ(a.point(3), (Point{1, 8, 0}));
    EXPECT_EQ(a.point(4), (Point{2, 8, 1}));  // the position alone makes the run
}

TEST_F(ScanLineArrayTest, MalformedStreamsChangeNothing) {
    NaxScanLineArray a;
    a.append(1, 1, 1);
    Bytes wrongType;
    be(wrongType, uint32_t(0xD8A6A) << 8 | 1u, 4);
    be(wrongType, 1, 4);
    be(wrongType, 0, 4);
    // Two points are announced, which need 12 bytes, but only 8 follow.
    Bytes shortPoints = lineArrayHeader(1, 1, 2);
    for (int v : {1, 2, 3, 4})
        be(shortPoints, uint32_t(v), 2);
    // The other cases are a version not supported, a negative count, a count far beyond the data,
    // and a version 0 header with no points after it.
    const Bytes cases[] = {wrongType,
                           lineArrayHeader(2, 1, 0),
                           lineArrayHeader(1, 1, -1),
                           lineArrayHeader(1, 1, 1 << 28),
                           lineArrayHeader(0, 1, 3),
                           shortPoints};
    // The same array goes through all cases, so it must keep its one point until the whole stream
    // has proved good.
    for (const Bytes& bytes : cases) {
        BinMemoryInput in = inputOver(bytes);
        EXPECT_FALSE(a.read(in));
        EXPECT_EQ(a.pointCount(), 1);
        EXPECT_EQ(a.lineCount(), 1);
        EXPECT_EQ(a.point(1), (Point{1, 1, 1}));
    }
}

}  // namespace
