// The tolerance map: validity, the checks of set, its 36-byte binary form,
// and the answers of write and read when the stream fails.

#include "geometry/tolerance_map.h"

#include <gtest/gtest.h>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "data/io/chunk_bytes.h"
#include "support/host_fixture.h"

using namespace chunk_bytes;

namespace {

class ToleranceMapTest : public HostTest {};

TEST_F(ToleranceMapTest, ValidityAndChecks) {
    EXPECT_FALSE(ToleranceMap().isValid());
    EXPECT_TRUE(ToleranceMap(-2, -0.5, 0.5, 2).isValid());
    // Neighbouring limits may be equal, here both at zero.
    EXPECT_TRUE(ToleranceMap(-1, 0, 0, 1).isValid());
    EXPECT_FALSE(ToleranceMap(0, -1, 1, 2).isValid());

    ToleranceMap map;
    // The last argument turns the checks on. A failed check only reports: the values are stored
    // all the same, as the comparison below shows.
    map.set(0, -1, 1, 2, true);
    ASSERT_EQ(asserts().count(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "min <= minZero");
    EXPECT_EQ(asserts().reports()[0].file, "tolerancemap");
    EXPECT_EQ(asserts().reports()[0].line, 66);
    EXPECT_EQ(map, ToleranceMap(0, -1, 1, 2));
    // All three neighbouring pairs are out of order (5 > 4, 4 > 3, 3 > 2), so three reports join
    // the first one and the count reaches 4.
    map.set(5, 4, 3, 2, true);
    EXPECT_EQ(asserts().count(), 4u);
    EXPECT_EQ(asserts().reports()[2].line, 67);
    EXPECT_EQ(asserts().reports()[3].line, 68);
    asserts().clear();
    map.set(0, -1, 1, 2, false);
    EXPECT_EQ(asserts().count(), 0u);
    double a, b, c, d;
    map.get(a, b, c, d);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(*map.minZero(), -1.0);
    EXPECT_EQ(*map.maxZero(), 1.0);
    EXPECT_EQ(*map.max(), 2.0);
    EXPECT_NE(map, ToleranceMap());
}

TEST_F(ToleranceMapTest, BinaryForm) {
    BinMemoryOutput out;
    EXPECT_TRUE(ToleranceMap(-1, 0, 0, 1).write(out));
    out.flush();
    // A four-byte tag, high byte first, and four doubles: 4 + 4 * 8 = 36 bytes.
    const Bytes expected = concat({Bytes{0x00, 0xA8, 0x91, 0x00}, doubleBytes({-1, 0, 0, 1})});
    EXPECT_EQ(written(out), expected);
    EXPECT_EQ(expected.size(), 36u);

    ToleranceMap back;
    BinMemoryInput in = inputOver(expected);
    EXPECT_TRUE(back.read(in));
    EXPECT_EQ(back, ToleranceMap(-1, 0, 0, 1));

    // Another version or type is refused.
    for (uint32_t tag : {0x00A89101u, 0x00A89200u, 0x80A89100u}) {
        Bytes other = expected;
        // Each tag differs from 0x00A89100 in one byte. Byte 1 is 0xA8 in all of them, so it needs
        // no rewriting.
        other[0] = tag >> 24;
        other[2] = (tag >> 8) & 0xFF;
        other[3] = tag & 0xFF;
        BinMemoryInput otherIn = inputOver(other);
        // These limits differ from the ones in the stream, so even a partial overwrite would show.
        ToleranceMap kept(-3, -1, 1, 3);
        EXPECT_FALSE(kept.read(otherIn)) << std::hex << tag;
        EXPECT_EQ(kept, ToleranceMap(-3, -1, 1, 3));
    }
}

TEST_F(ToleranceMapTest, FailingStreams) {
    // A closed output takes nothing.
    BinMemoryOutput closed;
    closed.close();
    EXPECT_FALSE(ToleranceMap(-1, 0, 0, 1).write(closed));

    // A short read leaves the map as it was.
    BinMemoryOutput out;
    ToleranceMap(-1, 0, 0, 1).write(out);
    out.flush();
    const Bytes whole = written(out);
    // The cuts fall inside the tag, right after it, after two of the four doubles, and one byte
    // before the end. At 20 bytes two limits have arrived whole, yet neither may reach the map.
    for (size_t keep : {size_t(3), size_t(4), size_t(20), size_t(35)}) {
        const Bytes cut(whole.begin(), whole.begin() + keep);
        BinMemoryInput in = inputOver(cut);
        ToleranceMap map(-2, -0.5, 0.5, 2);
        EXPECT_FALSE(map.read(in)) << keep;
        EXPECT_EQ(map, ToleranceMap(-2, -0.5, 0.5, 2));
    }
}

}  // namespace
