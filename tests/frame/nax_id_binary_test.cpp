// The binary form of NaxID.

#include <gtest/gtest.h>

#include <vector>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "frame/nax_id.h"

namespace {

// The bytes within each of the wider fields differ, so a swapped order shows: 0x0a1b2c3d has to be
// written as 0a 1b 2c 3d on any machine.
const NaxID kId(0x0a1b2c3d, 0x0001, 0x00ff, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0);

TEST(NaxIDBinaryTest, WritesSixteenBigEndianBytesAndReadsThemBack) {
    BinMemoryOutput out;
    ASSERT_TRUE(kId.write(out));
    const std::vector<unsigned char> expected = {0x0a, 0x1b, 0x2c, 0x3d, 0x00, 0x01, 0x00, 0xff,
                                                 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0};
    ASSERT_EQ(out.size(), 16);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(out.data());
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 16), expected);

    BinMemoryInput in(out.data(), out.size());
    NaxID back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back, kId);
    EXPECT_EQ(back.toText(), kId.toText());
}

TEST(NaxIDBinaryTest, TruncatedStreamLeavesTheIdentifierUnchanged) {
    BinMemoryOutput out;
    ASSERT_TRUE(kId.write(out));
    // Differs from kId in each field, so even one field stored before the read failed would be
    // noticed.
    const NaxID before(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
    // Cut inside each field and at each field boundary.
    for (int length : {0, 2, 4, 5, 6, 8, 9, 15}) {
        // Fields end after 4, 6 and 8 bytes and then after each byte; the trace names the length
        // at which a check failed.
        SCOPED_TRACE(length);
        BinMemoryInput in(out.data(), length);
        // A new copy for each length keeps one failed read from affecting the next.
        NaxID id = before;
        EXPECT_FALSE(id.read(in));
        EXPECT_EQ(id, before);
    }
}

}  // namespace
