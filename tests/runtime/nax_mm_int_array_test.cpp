/*
 * Exercises the helper functions of a block-based integer array: big-endian reading and writing,
 * identity filling, root search in a parent table and iteration over non-zero values. The reading
 * tests build bytes with bigEndianRun and pass them through CountingInput, whose log shows how the
 * reader splits its requests. End indices are inclusive, so 4095 means 4096 values. Small arrays
 * still end up with a size of 6144, three blocks of 2048.
 */
#include "runtime/nax_mm_int_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "support/paged_fixture.h"

namespace {

using NaxMM::IntArray;
using IntArrayTest = PagedTest;

// An input over a block of memory that records the size of every device read.
class CountingInput : public BinInput {
public:
    // Unsized inputs let any count pass, so that the values run short.
    explicit CountingInput(std::vector<unsigned char> bytes, bool sized = true)
        : bytes_(std::move(bytes)) {
        if (sized) setSourceSize(int64_t(bytes_.size()));
    }
    // Delivers fewer bytes than asked near the end of the block and returns 0 past it. The log
    // takes the length requested, not the length delivered.
    int read(void* dst, int len) override {
        const int n = std::min<int>(len, int(bytes_.size() - at_));
        std::memcpy(dst, bytes_.data() + at_, size_t(std::max(n, 0)));
        at_ += size_t(std::max(n, 0));
        reads.push_back(len);
        return std::max(n, 0);
    }
    int64_t tell() override { return int64_t(at_); }
    bool seek(int64_t, bool) override { return false; }
    bool isGood() override { return true; }
    void close() override {}

    std::vector<int> reads;

private:
    std::vector<unsigned char> bytes_;
    size_t at_ = 0;
};

// Writes four bytes per value, highest first, so 2049 becomes 00 00 08 01. With first = 1, index i
// holds i + 1.
std::vector<unsigned char> bigEndianRun(int first, int n) {
    std::vector<unsigned char> bytes;
    for (int v = first; v < first + n; ++v)
        for (int shift : {24, 16, 8, 0})
            bytes.push_back(static_cast<unsigned char>(unsigned(v) >> shift));
    return bytes;
}

TEST_F(IntArrayTest, ReadArrayReadsWholeBlocksThenTheRest) {
    EXPECT_EQ(NaxMM::readArrayChunkSize(), 2048);
    struct Case {
        int last;
        std::vector<int> reads;  // device reads: the stream asks for 1024 bytes at most
    };
    // 4096 values take 16384 bytes, which is 16 requests of 1024. One value more adds a request of
    // just 4 bytes, not another full buffer.
    const std::vector<int> twoBlocks(16, 1024);
    std::vector<int> twoBlocksAndOne = twoBlocks;
    twoBlocksAndOne.push_back(4);
    for (const Case& c : {Case{4095, twoBlocks}, Case{4096, twoBlocksAndOne}}) {
        IntArray array(10);
        CountingInput in(bigEndianRun(1, c.last + 1));
        ASSERT_TRUE(NaxMM::readArray(in, array, c.last));
        EXPECT_EQ(in.reads, c.reads) << c.last;
        EXPECT_EQ(array.get(0), 1);
        EXPECT_EQ(array.get(2047), 2048);
        EXPECT_EQ(array.get(2048), 2049);
        EXPECT_EQ(array.get(c.last), c.last + 1);
    }
}

TEST_F(IntArrayTest, ReadArrayFailsOnShortInputAndRefusesImpossibleCounts) {
    IntArray array(10);
    CountingInput shortInput(bigEndianRun(1, 3000));
    // The input has declared its 12000 bytes, so the count is refused before the first device read
    // and the array does not grow.
    EXPECT_FALSE(NaxMM::readArray(shortInput, array, 2000000));  // more than the input holds
    EXPECT_TRUE(shortInput.reads.empty());
    EXPECT_EQ(array.size(), 6144);

    std::vector<unsigned char> bytes = bigEndianRun(1, 3000);
    bytes.resize(bytes.size() + 2);  // 3000 values and a half
    CountingInput cut(bytes, false);
    // Indices 0 to 3000 need 3001 values, and the last has only two bytes. The call fails, yet the
    // values before it are stored.
    EXPECT_FALSE(NaxMM::readArray(cut, array, 3000));
    EXPECT_EQ(array.get(2999), 3000);
}

TEST_F(IntArrayTest, WriteArrayAndItsCountedForm) {
    IntArray array(5000);
    array.set(1, 7);
    array.set(4095, -1);
    BinMemoryOutput out;
    ASSERT_TRUE(NaxMM::writeCountedArray(out, array, 8000));  // also beyond the size
    // The leading four bytes hold the last index, 8000, and 8001 values follow. Elements past the
    // array's size are written as zero.
    ASSERT_EQ(out.size(), 4 + 8001 * 4);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(out.data());
    EXPECT_EQ(bytes[3], 0x40);  // 8000 = 0x1F40
    EXPECT_EQ(bytes[4 + 4 + 3], 7);
    EXPECT_EQ(bytes[4 + 4095 * 4], 0xFF);
    EXPECT_EQ(bytes[4 + 8000 * 4 + 3], 0);

    IntArray back(1);
    BinMemoryInput in(out.data() + 4, out.size() - 4);
    ASSERT_TRUE(NaxMM::readArray(in, back, 8000));
    EXPECT_EQ(back.get(1), 7);
    EXPECT_EQ(back.get(4095), -1);
}

TEST_F(IntArrayTest, FillIdentityGrowsAsNeeded) {
    IntArray array(10);
    // The last index comes before the first one, so 5999 stays zero. A last index of -1 fills up
    // to the array's own end, 6143 below.
    NaxMM::fillIdentity(array, 7000, 6000);
    EXPECT_GE(array.size(), 7001);
    EXPECT_EQ(array.get(5999), 0);
    EXPECT_EQ(array.get(6000), 6000);
    EXPECT_EQ(array.get(7000), 7000);
    IntArray whole(100);
    NaxMM::fillIdentity(whole, -1);
    EXPECT_EQ(whole.get(6143), 6143);
    EXPECT_EQ(whole.size(), 6144);
}

TEST_F(IntArrayTest, FindRootAndUnite) {
    IntArray parents(10);
    parents.set(5, 3);
    parents.set(3, 3);
    EXPECT_EQ(NaxMM::findRoot(parents, 5), 3);
    EXPECT_EQ(parents.get(5), 3);

    parents.set(2, 2);
    parents.set(7, 7);
    EXPECT_EQ(NaxMM::unite(parents, 2, 7), 2);
    EXPECT_EQ(parents.get(7), 2);
    EXPECT_EQ(NaxMM::unite(parents, 7, 2), 2);

    // A chain through 9 to 8 to 6, compressed at the start only.
    parents.set(9, 8);
    parents.set(8, 6);
    parents.set(6, 6);
    EXPECT_EQ(NaxMM::findRoot(parents, 9), 6);
    EXPECT_EQ(parents.get(9), 6);
    EXPECT_EQ(parents.get(8), 6);
    // Beyond the size the walk reads 0; the root is stored after growing.
    EXPECT_EQ(NaxMM::findRoot(parents, 20000), 0);
    EXPECT_GT(parents.size(), 20000);
}

TEST_F(IntArrayTest, FindRootStopsOnACycle) {
    IntArray parents(10);
    parents.set(4, 5);
    parents.set(5, 4);
    // Neither entry points to itself, so the walk must give up with one of the two and raise
    // exactly one assert.
    const int root = NaxMM::findRoot(parents, 4);
    EXPECT_TRUE(root == 4 || root == 5);
    EXPECT_EQ(asserts().count(), 1u);
}

TEST_F(IntArrayTest, NonZeroIterSkipsZerosAndMissingBlocks) {
    IntArray array(30000);
    for (int i : {0, 3, 2048, 20000, 30719})
        array.set(i, i + 1);
    array.set(3, 0);
    NaxMM::NonZeroIter it(array);
    std::vector<int> seen;
    // Packs each hit as index times 10, plus 1 if the value is right: 2048 holding 2049 gives
    // 20481. Index 3 went back to zero and must not appear.
    for (it.first(); !it.done(); it.next())
        seen.push_back(it.index() * 10 + (it.value() == it.index() + 1));
    EXPECT_EQ(seen, (std::vector<int>{1, 20481, 200001, 307191}));
    EXPECT_EQ(it.value(), 0);

    IntArray empty(100);
    NaxMM::NonZeroIter none(empty);
    EXPECT_EQ(none.first(), empty.size());
    EXPECT_TRUE(none.done());
}

}  // namespace
