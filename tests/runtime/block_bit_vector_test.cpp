/*
 * Tests a bit vector that stores its bits in blocks of 32768 and can hold a full block without a
 * buffer, together with a pool of 1024-word buffers. The early tests pin down growth, full blocks,
 * the pool's limit and the exact bytes of the serialized forms. Damaged input must fail without
 * large allocations. The last test drives one vector through random operations beside a plain bool
 * model, compares the two after each step and stops at the first step where they differ.
 */
#include "runtime/block_bit_vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "bit_vector_bytes.h"
#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "data/io/bin_test_devices.h"
#include "runtime/bit_vector.h"
#include "runtime/block_bit_vector_pool.h"
#include "runtime/fake_heap.h"
#include "support/paged_fixture.h"

namespace {

using BlockBitVectorTest = PagedTest;
constexpr int kBits = BlockBitVector::kBlockBits;

// Starting at -1 makes index 0 eligible, because nextSet looks strictly above its argument, and
// its -1 for "none left" ends the loop.
std::vector<int> members(const BlockBitVector& v) {
    std::vector<int> out;
    for (int m = v.nextSet(-1); m >= 0; m = v.nextSet(m))
        out.push_back(m);
    return out;
}

TEST_F(BlockBitVectorTest, BlocksOfConstructionAndGrowth) {
    // The bit count is divided by 32768 and rounded down, with at least one block kept: 100000
    // gives 3 blocks, 65535 gives 1 and 65536 gives 2. The argument is therefore no promise that
    // all those indexes are already covered.
    EXPECT_EQ(BlockBitVector(100000).lastBlock(), 2);  // 3 blocks
    EXPECT_EQ(BlockBitVector(1000).lastBlock(), 0);
    EXPECT_EQ(BlockBitVector(65535).lastBlock(), 0);
    EXPECT_EQ(BlockBitVector(65536).lastBlock(), 1);

    BlockBitVector v(1000);
    // Growing for block 3 (3 * 32768 = 98304) leaves one block spare, so the last block becomes 4.
    // set returns true only when it changes the bit, while testAndSet returns the bit's previous
    // state, hence the opposite answers for the same index.
    EXPECT_TRUE(v.set(100000));  // block 3
    EXPECT_EQ(v.lastBlock(), 4);
    EXPECT_FALSE(v.set(100000));
    EXPECT_TRUE(v.testAndSet(100000));
    EXPECT_FALSE(v.testAndSet(7));
    // Negative indexes are ignored: they report false and add nothing, so the count stays at the
    // two members 7 and 100000.
    EXPECT_FALSE(v.set(-3));
    EXPECT_FALSE(v.testAndSet(-3));
    EXPECT_FALSE(v.isSet(-3));
    EXPECT_EQ(v.getNumSet(), 2);
    // The largest index: the arrays stop at the last block.
    EXPECT_TRUE(v.set(INT_MAX));
    EXPECT_EQ(v.lastBlock(), BlockBitVector::kMaxBlock);
    EXPECT_EQ(v.lastSet(), INT_MAX);
    EXPECT_EQ(v.nextSet(100000), INT_MAX);
    // The search has to end here without computing INT_MAX + 1, which would overflow a signed int.
    EXPECT_EQ(v.nextSet(INT_MAX), -1);
}

TEST_F(BlockBitVectorTest, FullBlocksNeedNoBuffer) {
    BlockBitVector v(0);
    // Both ends of setRange are included: this range is 32768 bits, exactly block 1, and 10 to 20
    // is 11 bits, which gives the count of kBits + 11 below.
    v.setRange(kBits, 2 * kBits - 1);  // block 1 whole
    v.setRange(10, 20);                // part of block 0
    EXPECT_EQ(v.blockCount(1), BlockBitVector::kFull);
    EXPECT_FALSE(v.hasBuffer(1));
    EXPECT_TRUE(v.hasBuffer(0));
    EXPECT_EQ(v.getNumSet(), kBits + 11);
    EXPECT_TRUE(v.isSet(kBits + 12345));
    // Block 1 has no words to scan, so these searches must answer from its full mark alone, and
    // they must cross between a buffered and a bufferless block in both directions.
    EXPECT_EQ(v.nextSet(kBits + 99), kBits + 100);
    EXPECT_EQ(v.nextSet(20), kBits);
    EXPECT_EQ(v.prevSet(kBits), 20);
    EXPECT_FALSE(v.set(kBits + 5));  // already set, memory untouched
    EXPECT_FALSE(v.hasBuffer(1));

    // Clearing one bit of a full block gives it an all-ones buffer.
    EXPECT_TRUE(v.clear(kBits + 7));
    EXPECT_TRUE(v.hasBuffer(1));
    EXPECT_EQ(v.blockCount(1), kBits - 1);
    EXPECT_FALSE(v.isSet(kBits + 7));
    EXPECT_TRUE(v.isSet(kBits + 8));
    // Bit 7 of the block is bit 7 of its word 0, so that word reads 0xffffff7f.
    EXPECT_EQ(v.blockWord(1, 0), ~(1u << 7));
    EXPECT_FALSE(v.clear(kBits + 7));
    EXPECT_FALSE(v.clear(50 * kBits));  // beyond the last block

    // compact gives back the buffers of full and empty blocks and drops
    // the empty tail.
    v.set(kBits + 7);
    v.set(5 * kBits);
    v.clear(5 * kBits);
    v.compact();
    EXPECT_FALSE(v.hasBuffer(1));
    EXPECT_EQ(v.blockCount(1), BlockBitVector::kFull);
    EXPECT_EQ(v.lastBlock(), 1);
}

TEST_F(BlockBitVectorTest, ThePoolKeepsAtMost512Buffers) {
    ASSERT_EQ(BlockBufferPool::limit(), 512);
    std::vector<uint32_t*> taken;
    // Taking 600 buffers, more than the limit, drains the pool whatever earlier tests left in it,
    // so the zero below does not depend on test order. Asked for with 1024 a buffer comes as ones,
    // with 0 as zeros.
    for (int k = 0; k < 600; ++k)
        taken.push_back(BlockBufferPool::takeFilled(k % 3 == 0 ? 1024 : 0));
    EXPECT_EQ(BlockBufferPool::pooled(), 0);
    EXPECT_EQ(taken[0][1023], ~0u);
    EXPECT_EQ(taken[1][0], 0u);
    // giveBack takes the address of the pointer and nulls it, whether the buffer is pooled or
    // freed, so the entry cannot be used again by mistake.
    for (int k = 0; k < 512; ++k)
        BlockBufferPool::giveBack(&taken[size_t(k)]);
    EXPECT_EQ(BlockBufferPool::pooled(), 512);
    EXPECT_EQ(taken[0], nullptr);
    // The 513th is freed, not pooled (the leak checker sees to the rest).
    BlockBufferPool::giveBack(&taken[512]);
    EXPECT_EQ(BlockBufferPool::pooled(), 512);
    EXPECT_EQ(taken[512], nullptr);
    for (size_t k = 513; k < taken.size(); ++k)
        BlockBufferPool::giveBack(&taken[k]);
    uint32_t* none = nullptr;
    // A null buffer must be accepted without harm.
    BlockBufferPool::giveBack(&none);

    // Buffers taken as copies start from the source, the rest zero.
    const uint32_t source[3] = {1, 2, 3};
    // Buffers full of ones were given back above, so a reused one has to be cleared past the three
    // copied words; copy[3] checks that.
    uint32_t* copy = BlockBufferPool::takeCopy(source, 3);
    EXPECT_EQ(copy[2], 3u);
    EXPECT_EQ(copy[3], 0u);
    BlockBufferPool::giveBack(&copy);
    uint32_t* zero = BlockBufferPool::takeCopy(nullptr, 3);
    EXPECT_EQ(zero[0], 0u);
    BlockBufferPool::giveBack(&zero);
}

TEST_F(BlockBitVectorTest, BinaryBytesAndRoundTripsWithBitVector) {
    BlockBitVector sparse(0);
    sparse.set(1);
    sparse.set(32766);
    // The fields are tag, word count, last index, mode and number of members. One block gives 1024
    // words and last index 32767; mode 1 then lists the members themselves, here 1 and 32766.
    EXPECT_EQ(written(sparse), be({0x315e97d6, 1024, 32767, 1, 2, 1, 32766}));
    // Format level 12: the words; a full block as ones, an empty one as zeros.
    BlockBitVector full(0);
    full.setRange(kBits, 2 * kBits - 1);
    const std::string bytes = written(full, 12);
    // Mode 0 with two blocks has 2048 words, last index 65535 and 32768 members; five 4-byte
    // fields make the 20-byte header. Block 1's words start at 20 + 1024 * 4, so the two samples
    // below fall in the empty and the full block.
    EXPECT_EQ(bytes.substr(0, 20), be({0x315e97d6, 2048, 65535, 0, uint32_t(kBits)}));
    EXPECT_EQ(bytes.size(), 20u + 2048 * 4);
    EXPECT_EQ(bytes.substr(20, 4), be({0}));
    EXPECT_EQ(bytes.substr(20 + 1024 * 4, 4), be({0xffffffff}));

    // Block vector -> bit vector and back, both modes.
    for (const BlockBitVector* v : {&sparse, &full}) {
        for (int level : {0, 12}) {
            BitVector asBits(0);
            ASSERT_TRUE(readFrom(asBits, written(*v, level)));
            EXPECT_EQ(asBits.getNumSet(), v->getNumSet());
            BlockBitVector back(0);
            ASSERT_TRUE(readFrom(back, written(asBits, level)));
            EXPECT_TRUE(back.isEqual(*v));
            // A block read back as full must be reduced to its mark, not left with a buffer of
            // ones.
            EXPECT_FALSE(back.hasBuffer(1) && back.blockCount(1) == BlockBitVector::kFull);
        }
    }
    // An empty block vector: no words.
    EXPECT_EQ(written(BlockBitVector(0)), be({0x315e97d6, 0, 0xffffffff, 0, 0}));
    BitVector empty(50);
    ASSERT_TRUE(readFrom(empty, written(BlockBitVector(0))));
    EXPECT_EQ(empty.lastIndex(), 31);

    // Tag tolerance and a wrong tag that leaves the vector as it was.
    BlockBitVector tolerant(0);
    // The low byte of the tag may differ, so 0x315e9700 is accepted. A change in the top byte is
    // refused before the vector is touched, which is why member 9 survives.
    ASSERT_TRUE(readFrom(tolerant, be({0x315e9700, 1024, 32767, 1, 1, 9})));
    EXPECT_EQ(members(tolerant), std::vector<int>{9});
    EXPECT_FALSE(readFrom(tolerant, be({0x415e97d6, 1024, 32767, 1, 1, 4})));
    EXPECT_EQ(members(tolerant), std::vector<int>{9});
}

TEST_F(BlockBitVectorTest, MalformedFormsFailCleanly) {
    const uint32_t tag = 0x315e97d6;
    // Two words cover indexes 0 to 63, so 64 is the first member outside them. The strings are
    // built before the heap hooks go in, so their own allocations are not measured.
    const std::string cases[] = {
        be({tag, 2, 100000, 0, 0, 1, 2}),               // lastIndex beyond the words
        be({tag, 0x7fffffff, 0x7fffffff, 0, 0, 1}),     // huge word count
        be({tag, 0x3fffffff, 63, 0, 0, 1}),             // word count beyond the data
        be({tag, 0x3000000, 63, 1, 0x7fffffff, 1, 2}),  // huge set count
        be({tag, 0x3000000, 63, 1, 0x80000000, 1}),     // negative set count
        be({tag, 2, 63, 1, 1, 64}),                     // member outside the words
        be({tag, 2, 63, 3, 0}),                         // unknown mode
        be({tag, 2048, 65535, 0, 0, 1, 2}),             // words cut short
        be({tag, 1024, 32767, 1, 3, 5}),                // members cut short
        be({tag, 1024}),                                // no counts
    };
    std::atomic<size_t> largest{0};
    FakeHeap::install();
    FakeHeap::onMalloc = [&largest](size_t bytes) {
        size_t seen = largest.load();
        // Raises the maximum without a lock: a failed exchange reloads seen, and the loop ends
        // when the store succeeds or a value at least as large is already there.
        while (bytes > seen && !largest.compare_exchange_weak(seen, bytes)) {
        }
    };
    for (const std::string& bytes : cases) {
        for (int sized = 0; sized < 2; ++sized) {
            BlockBitVector v(0);
            // Member 77 makes a reset visible. Unlike a wrong tag, which leaves the contents
            // alone, damage behind a valid tag must leave the vector empty with a single block.
            v.set(77);
            bool ok = true;
            if (sized) {
                ok = readFrom(v, bytes);
            } else {
                UnsizedInput in(bytes);
                ok = v.read(in);
            }
            EXPECT_FALSE(ok);
            EXPECT_EQ(v.getNumSet(), 0);
            EXPECT_EQ(v.lastBlock(), 0);
        }
    }
    const std::vector<int> reallocs = FakeHeap::reallocCounts(1);
    FakeHeap::uninstall();
    // Declared counts must not drive allocation: 0x3000000 words would be 192 MiB, yet each
    // request has to stay below 64 KiB. Reallocations are checked as well, since they are recorded
    // separately.
    EXPECT_LT(largest.load(), size_t(64) << 10);
    for (int bytes : reallocs)
        EXPECT_LT(bytes, 64 << 10);
}

// BlockBitVector against a std::vector<bool> model over six blocks, with
// runs that fill and empty whole blocks, and against BitVector in both
// directions of the set operations.
TEST_F(BlockBitVectorTest, DifferentialWithFullAndEmptyBlocks) {
    constexpr int kRange = 6 * kBits;
    // The fixed seed repeats the engine's sequence on each run, so a failing step can be reached
    // again. The numbers drawn from it may still differ between standard libraries.
    std::mt19937 rng(2024);
    auto uniform = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    // About two thirds of the indexes fall within some 40 bits of a block's start or end, where
    // off-by-one errors in block arithmetic show; the rest spread over all 196608.
    auto index = [&]() {
        const int block = uniform(0, 5);
        switch (uniform(0, 2)) {
            case 0:
                return block * kBits + uniform(0, 40);
            case 1:
                return std::max(0, (block + 1) * kBits - uniform(1, 40));
            default:
                return uniform(0, kRange - 1);
        }
    };
    using Model = std::vector<bool>;
    // Ranges come first and single bits after, so a clear can hit a block that is already full.
    // About half the ranges are longer than a block before std::min cuts them at the end of the
    // model.
    auto randomBlock = [&](BlockBitVector& v, Model& m) {
        v = BlockBitVector(0);
        v.clearAll();
        m.assign(kRange, false);
        for (int r = uniform(0, 4); r > 0; --r) {
            const int a = index();
            const int b = std::min(
                kRange - 1, a + (uniform(0, 1) ? uniform(0, 100) : uniform(kBits, 3 * kBits)));
            v.setRange(a, b);
            for (int k = a; k <= b; ++k)
                m[size_t(k)] = true;
        }
        for (int r = uniform(0, 50); r > 0; --r) {
            const int i = index();
            if (uniform(0, 1)) {
                v.set(i);
                m[size_t(i)] = true;
            } else {
                v.clear(i);
                m[size_t(i)] = false;
            }
        }
    };
    auto expectSame = [](const BlockBitVector& v, const Model& m) {
        std::vector<int> expected;
        for (size_t k = 0; k < m.size(); ++k)
            if (m[k]) expected.push_back(int(k));
        ASSERT_EQ(members(v), expected);
        ASSERT_EQ(v.getNumSet(), int(expected.size()));
        ASSERT_EQ(v.lastSet(), expected.empty() ? -1 : expected.back());
        // A count of -1 is allowed only where a buffer exists, because without words the count
        // alone tells an empty block from a full one.
        for (int k = 0; k <= v.lastBlock(); ++k)
            ASSERT_TRUE(v.blockCount(k) != -1 || v.hasBuffer(k));
    };

    BlockBitVector v(0);
    Model model(kRange, false);
    for (int step = 0; step < 160; ++step) {
        const int op = uniform(0, 11);
        SCOPED_TRACE(testing::Message() << "step " << step << " op " << op);
        BlockBitVector other(0);
        Model om;
        if (op >= 4) randomBlock(other, om);
        switch (op) {
            case 0: {
                const int i = index();
                ASSERT_EQ(v.set(i), !model[size_t(i)]);
                model[size_t(i)] = true;
                break;
            }
            case 1: {
                const int i = index();
                ASSERT_EQ(v.clear(i), bool(model[size_t(i)]));
                model[size_t(i)] = false;
                break;
            }
            case 2: {
                const int a = index();
                const int b = std::min(kRange - 1, a + uniform(0, 2 * kBits));
                v.setRange(a, b);
                for (int k = a; k <= b; ++k)
                    model[size_t(k)] = true;
                break;
            }
            case 3: {
                const int i = index();
                int next = -1, prev = -1;
                for (int k = i + 1; k < kRange && next < 0; ++k)
                    if (model[size_t(k)]) next = k;
                for (int k = i - 1; k >= 0 && prev < 0; --k)
                    if (model[size_t(k)]) prev = k;
                ASSERT_EQ(v.nextSet(i), next);
                ASSERT_EQ(v.prevSet(i), prev);
                ASSERT_EQ(v.isSet(i), bool(model[size_t(i)]));
                break;
            }
            case 4:
                v &= other;
                for (int k = 0; k < kRange; ++k)
                    model[size_t(k)] = model[size_t(k)] && om[size_t(k)];
                break;
            case 5:
                v |= other;
                for (int k = 0; k < kRange; ++k)
                    model[size_t(k)] = model[size_t(k)] || om[size_t(k)];
                break;
            case 6:
                v ^= other;
                for (int k = 0; k < kRange; ++k)
                    model[size_t(k)] = model[size_t(k)] != om[size_t(k)];
                break;
            case 7:
                v.andNot(other);
                for (int k = 0; k < kRange; ++k)
                    model[size_t(k)] = model[size_t(k)] && !om[size_t(k)];
                break;
            case 8: {
                // With a bit vector, this way round.
                const BitVector bits(other);
                switch (uniform(0, 3)) {
                    case 0:
                        v &= bits;
                        for (int k = 0; k < kRange; ++k)
                            model[size_t(k)] = model[size_t(k)] && om[size_t(k)];
                        break;
                    case 1:
                        v |= bits;
                        for (int k = 0; k < kRange; ++k)
                            model[size_t(k)] = model[size_t(k)] || om[size_t(k)];
                        break;
                    case 2:
                        v ^= bits;
                        for (int k = 0; k < kRange; ++k)
                            model[size_t(k)] = model[size_t(k)] != om[size_t(k)];
                        break;
                    default:
                        v.andNot(bits);
                        for (int k = 0; k < kRange; ++k)
                            model[size_t(k)] = model[size_t(k)] && !om[size_t(k)];
                        break;
                }
                break;
            }
            case 9: {
                // And the other way round: the bit vector takes the result.
                BitVector bits(v);
                const int which = uniform(0, 3);
                if (which == 0) bits &= other;
                if (which == 1) bits |= other;
                if (which == 2) bits ^= other;
                if (which == 3) bits.andNot(other);
                for (int k = 0; k < kRange; ++k) {
                    const bool a = model[size_t(k)], b = om[size_t(k)];
                    const bool r = which == 0   ? a && b
                                   : which == 1 ? a || b
                                   : which == 2 ? a != b
                                                : a && !b;
                    model[size_t(k)] = r;
                }
                v = bits;  // assign from the bit vector
                break;
            }
            case 10: {
                // Copies, block-vector assignment, equality and compaction.
                BlockBitVector copy(v);
                ASSERT_TRUE(copy.isEqual(v));
                // other already has random contents, so assignment must replace them, and
                // compacting may change its blocks but not equality. The later clear must not
                // reach v: expectSame compares v with the unchanged model and would expose a
                // shared buffer.
                other = v;
                ASSERT_TRUE(other == v);
                other.compact();
                ASSERT_TRUE(other == v);
                if (v.getNumSet() > 0) {
                    other.clear(v.nextSet(-1));
                    ASSERT_FALSE(other == v);
                }
                break;
            }
            case 11: {
                BlockBitVector back(3);
                ASSERT_TRUE(readFrom(back, written(v, uniform(0, 1) ? 0 : 12)));
                ASSERT_TRUE(back == v);
                // Later steps continue from the compacted blocks, so the operations also meet that
                // layout.
                v.compact();
                break;
            }
        }
        expectSame(v, model);
        // A failed ASSERT inside expectSame returns only from the lambda, so the test has to stop
        // itself here.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
