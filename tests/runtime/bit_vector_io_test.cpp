// The binary form of BitVector: hand-made byte fixtures of both modes, the
// writer's mode choice, tag tolerance, and malformed forms that must fail
// cleanly without large allocations.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <string>
#include <vector>

#include "bit_vector_bytes.h"
#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "data/io/bin_test_devices.h"
#include "runtime/bit_vector.h"
#include "runtime/bit_vector_record.h"
#include "runtime/fake_heap.h"
#include "support/bit_vector_members.h"
#include "support/paged_fixture.h"

namespace {

using BitVectorIoTest = PagedTest;

// Bit b lives in word b / 32 at position b % 32, lowest bit first, so 1 and 33 both give the value
// 0x2, one in each word. Five header ints come first: tag, word count, last index, mode and set
// count.
TEST_F(BitVectorIoTest, ModeZeroBytes) {
    BitVector v(40);  // 2 words
    v.set(1);
    v.set(33);
    EXPECT_EQ(written(v), be({0x315e97d6, 2, 63, 0, 2, 0x2, 0x2}));
    // An unknown count is written as -1.
    v.invertAll();
    // Inverting twice restores the bits but not the cached count, so the two fixtures differ only
    // in the fifth int.
    v.invertAll();
    EXPECT_EQ(written(v), be({0x315e97d6, 2, 63, 0, 0xffffffff, 0x2, 0x2}));

    BitVector back(0);
    // 0x80000001 holds bits 0 and 31, and the low bit of the second word is 32. The count of -1 is
    // stored as read, and getNumSet then counts the three bits itself.
    ASSERT_TRUE(readFrom(back, be({0x315e97d6, 2, 63, 0, 0xffffffff, 0x80000001, 0x1})));
    EXPECT_EQ(members(back), (std::vector<int>{0, 31, 32}));
    EXPECT_EQ(back.lastIndex(), 63);
    EXPECT_EQ(back.cachedNumSet(), -1);
    EXPECT_EQ(back.getNumSet(), 3);
}

TEST_F(BitVectorIoTest, ModeOneBytes) {
    // 33 words is the shortest length in these tests that is written as a member list; the
    // WriterModeChoice table shows 32 words still going out as words.
    BitVector v(33 * 32 - 1);  // 33 words
    for (int m : {0, 7, 1000})
        v.set(m);
    // In mode 1 the members follow the count as plain ints in ascending order: 8 ints here, where
    // mode 0 would need 5 + 33.
    EXPECT_EQ(written(v), be({0x315e97d6, 33, 1055, 1, 3, 0, 7, 1000}));

    BitVector back(5);
    ASSERT_TRUE(readFrom(back, be({0x315e97d6, 33, 1055, 1, 3, 0, 7, 1000})));
    EXPECT_EQ(members(back), (std::vector<int>{0, 7, 1000}));
    EXPECT_EQ(back.cachedNumSet(), 3);
    EXPECT_EQ(back.lastIndex(), 1055);
}

TEST_F(BitVectorIoTest, WriterModeChoice) {
    struct Case {
        int words, members, level, mode;
    };
    // At level 0 the list is chosen for more than 32 words and fewer members than words / 2 in
    // integer division: 33 / 2 = 16, so 15 members give mode 1 and 16 give mode 0. Levels 5 and 12
    // force mode 0 even for a sparse vector, while 13 allows the list again.
    const Case cases[] = {
        {33, 10, 0, 1}, {32, 10, 0, 0}, {33, 10, 5, 0},     {33, 10, 12, 0},    {33, 10, 13, 1},
        {33, 15, 0, 1}, {33, 16, 0, 0}, {5000, 2499, 0, 1}, {5000, 2500, 0, 0},
    };
    for (const Case& c : cases) {
        BitVector v(c.words * 32 - 1);
        // Even indices keep the members distinct and inside the vector (at most 4998 here), so
        // neither the count nor the word count drifts from the case.
        for (int k = 0; k < c.members; ++k)
            v.set(k * 2);
        const std::string bytes = written(v, c.level);
        // The mode is the fourth big-endian int, bytes 12 to 15, so its value sits in byte 15.
        EXPECT_EQ(uint8_t(bytes[15]), c.mode) << c.words << " " << c.members << " " << c.level;
        BitVector back(0);
        ASSERT_TRUE(readFrom(back, bytes));
        EXPECT_TRUE(back.isEqual(v));
    }
}

TEST_F(BitVectorIoTest, TagTolerance) {
    // A two-word body with only bit 2 set. The accepted tag differs from the usual one in its
    // lowest byte alone; a change in any higher byte is refused below.
    const std::string body = be({2, 63, 0, 1, 0x4, 0});
    BitVector v(0);
    ASSERT_TRUE(readFrom(v, be({0x315e9701}) + body));
    EXPECT_EQ(members(v), std::vector<int>{2});
    EXPECT_EQ(v.tag(), 0x315e9701u);
    // Written back with the tag it was read with.
    EXPECT_EQ(written(v).substr(0, 4), be({0x315e9701}));

    // Other top bits: false, the vector as it was.
    for (uint32_t tag : {0x325e97d6u, 0x315e98d6u, 0u}) {
        BitVector kept(0);
        // The old member tells an untouched vector from an emptied one. A refused tag must leave
        // it alone, whereas a failure after the tag empties it.
        kept.set(9);
        EXPECT_FALSE(readFrom(kept, be({tag}) + body)) << std::hex << tag;
        EXPECT_EQ(members(kept), std::vector<int>{9});
        EXPECT_EQ(kept.tag(), BitVector::kTag);
    }
}

TEST_F(BitVectorIoTest, EmptyForms) {
    // wordCount 0 or lastIndex <= 0: the empty vector.
    const std::string forms[] = {
        be({0x315e97d6, 0, 0xffffffff, 0, 0}),
        be({0x315e97d6, 1, 0, 0, 0, 0xff}),
        be({0x315e97d6, 0, 0xffffffff, 1, 0}),
    };
    for (const std::string& form : forms) {
        // Starting larger and non-empty shows that both the size and the members are replaced.
        BitVector v(500);
        v.set(3);
        BinMemoryInput in(form.data(), int64_t(form.size()));
        ASSERT_TRUE(v.read(in));
        EXPECT_EQ(v.lastIndex(), 31);
        EXPECT_EQ(v.getNumSet(), 0);
        EXPECT_EQ(in.bytesLeft(), 0);  // the payload was consumed
    }
}

TEST_F(BitVectorIoTest, PagedRoundTripCreatesOnlyBlocksWithBits) {
    BitVector v(1000000);
    v.set(5);
    v.set(999000);
    // Two members in 31251 words would normally go out as a list; level 5 forces the full word
    // form, so the reader meets long runs of zero words.
    const std::string bytes = written(v, 5);  // mode 0: every word
    ASSERT_EQ(bytes.size(), size_t(20 + 4 * v.wordCount()));
    BitVector back(0);
    // Taken while v is alive, so the difference counts only what back creates: one unit for bit 5
    // and one for bit 999000.
    const int before = memoryManager().liveUnits();
    ASSERT_TRUE(readFrom(back, bytes));
    EXPECT_TRUE(back.isPaged());
    EXPECT_EQ(members(back), (std::vector<int>{5, 999000}));
    EXPECT_EQ(memoryManager().liveUnits() - before, 2);
}

// Each malformed form fails, leaves the empty vector and allocates nothing
// large, from a sized and from an unsized input.
TEST_F(BitVectorIoTest, MalformedFormsFailCleanly) {
    const uint32_t tag = 0x315e97d6;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Several values sit just past a limit: 0x4000000 words end exactly at INT_MAX, so one more
    // cannot be indexed, and 64 is the first index outside two words. The negative set count is
    // -2, not the -1 that marks an unknown count.
    const Case cases[] = {
        {"lastIndex beyond the words", be({tag, 2, 100000, 0, 0, 1, 2})},
        {"huge lastIndex", be({tag, 1, 0x7fffffff, 1, 1, 3})},
        {"huge word count, mode 0", be({tag, 0x7fffffff, 0x7fffffff, 0, 0, 1})},
        {"word count beyond an int lastIndex", be({tag, 0x4000000 + 1, 63, 0, 0})},
        {"word count beyond the data", be({tag, 100000, 63, 0, 0, 1, 2, 3})},
        {"huge set count", be({tag, 0x3000000, 63, 1, 0x7fffffff, 1, 2})},
        {"negative set count", be({tag, 40, 1279, 1, 0xfffffffe, 1})},
        {"member outside the words", be({tag, 2, 63, 1, 1, 64})},
        {"negative member", be({tag, 2, 63, 1, 1, 0xffffffff})},
        {"unknown mode", be({tag, 2, 63, 2, 0, 1, 1})},
        {"no counts", be({tag, 2, 63})},
        {"words cut short", be({tag, 3, 95, 0, 0, 1, 2})},
        {"members cut short", be({tag, 40, 1279, 1, 3, 5, 6})},
    };
    std::atomic<size_t> largest{0};
    FakeHeap::install();
    FakeHeap::onMalloc = [&largest](size_t bytes) {
        // Keeps the maximum even if several threads allocate at once: a failed exchange reloads
        // seen, and the loop ends when the stored value is already as large.
        size_t seen = largest.load();
        while (bytes > seen && !largest.compare_exchange_weak(seen, bytes)) {
        }
    };
    for (const Case& c : cases) {
        for (int sized = 0; sized < 2; ++sized) {
            BitVector v(300);
            v.set(17);
            bool ok = true;
            if (sized) {
                BinMemoryInput in(c.bytes.data(), int64_t(c.bytes.size()));
                ok = v.read(in);
            } else {
                UnsizedInput in(c.bytes);
                ok = v.read(in);
            }
            EXPECT_FALSE(ok) << c.name << (sized ? " (sized)" : " (unsized)");
            EXPECT_EQ(v.lastIndex(), 31) << c.name;
            EXPECT_EQ(v.getNumSet(), 0) << c.name;
        }
    }
    const std::vector<int> reallocs = FakeHeap::reallocCounts(1);
    FakeHeap::uninstall();
    // One MiB is far above what these short inputs need and far below what their claimed counts
    // would ask for.
    EXPECT_LT(largest.load(), size_t(1) << 20);
    for (int bytes : reallocs)
        EXPECT_LT(bytes, 1 << 20);
    EXPECT_LE(memoryManager().liveUnits(), 1);
}

TEST_F(BitVectorIoTest, EveryTruncationFails) {
    // 63 words with 3 members are written as a list and the 4 words of dense as words, so the cuts
    // cover both modes.
    BitVector sparse(2000);
    for (int m : {3, 100, 1999})
        sparse.set(m);
    BitVector dense(100);
    dense.setAll(90);
    for (const std::string& full : {written(sparse), written(dense)}) {
        for (size_t cut = 0; cut < full.size(); ++cut) {
            BitVector v(0);
            v.set(5);
            EXPECT_FALSE(readFrom(v, full.substr(0, cut))) << cut;
            // With fewer than four bytes even the tag is incomplete, so only the failure is
            // checked there.
            if (cut >= 4) {
                EXPECT_EQ(v.getNumSet(), 0) << cut;
            }
        }
        // The uncut bytes must succeed, which shows that the failures above came from the cut.
        BitVector v(0);
        EXPECT_TRUE(readFrom(v, full));
    }
}

TEST_F(BitVectorIoTest, RecordWithAVector) {
    BitVectorRecord record;
    record.value = 42;
    record.values.resize(3);
    record.values[0] = 7;
    record.values[2] = -1;
    record.bits.set(12);
    BinMemoryOutput out;
    record.write(out);
    const std::string bytes(out.data(), size_t(out.size()));
    // The value comes first, then the list length and its entries, then the vector in its own
    // format. The slot left unset after resize is written as 0.
    EXPECT_EQ(bytes, be({42, 3, 7, 0, 0xffffffff}) + written(record.bits));

    BitVectorRecord back;
    BinMemoryInput in(bytes.data(), int64_t(bytes.size()));
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.value, 42);
    ASSERT_EQ(back.values.size(), 3);
    EXPECT_EQ(back.values[2], -1);
    EXPECT_EQ(members(back.bits), std::vector<int>{12});

    // A negative count, a short value list or a bad vector: false.
    for (const std::string& bad :
         {be({1, 0xffffffff}), be({1, 2, 5}), be({1, 0}) + be({0x11111111, 1, 31, 0, 0, 0})}) {
        // In order: a count of -1, two values promised but one present, and an empty list followed
        // by a tag whose top bits do not match.
        BitVectorRecord r;
        BinMemoryInput input(bad.data(), int64_t(bad.size()));
        EXPECT_FALSE(r.read(input));
    }
}

}  // namespace
