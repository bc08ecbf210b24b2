/*
 * Checks operations on paged index arrays in which a zero entry means "names nothing". Inversion
 * and remapping write to positions taken from entries, so the result may have to grow far beyond
 * its inputs. Sizes are rounded up to multiples of 6144, which shows in the remapped and the
 * stored sizes. Equality looks past such padding, and the binary form is a count followed by the
 * entries.
 */
#include "data/arrays/index_array.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "support/paged_fixture.h"

namespace {

using IndexArrayTest = PagedTest;

IndexArray arrayOf(const std::vector<int>& values) {
    IndexArray array(static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        array.set(static_cast<int>(i), values[i]);
    return array;
}

// Reads through indexAt, which gives 0 outside the array, so n may exceed the size.
std::vector<int> firstEntries(const IndexArray& array, int n) {
    std::vector<int> values;
    for (int i = 0; i < n; ++i)
        values.push_back(indexAt(array, i));
    return values;
}

TEST_F(IndexArrayTest, Inversion) {
    // Entry 1 holds 3, so out[3] becomes 1; entry 3 holds 1, so out[1] becomes 3. The zeros leave
    // no mark.
    const IndexArray in = arrayOf({0, 3, 0, 1});
    IndexArray out(0);
    ASSERT_TRUE(invertIndexArray(in, out));
    EXPECT_GE(out.size(), 4);
    EXPECT_EQ(firstEntries(out, 6), (std::vector<int>{0, 3, 0, 1, 0, 0}));

    // Entry 1 names 9000, far past the three entries given to kept, so the inversion has to
    // enlarge its target.
    IndexArray far = arrayOf({0, 9000});
    IndexArray kept = arrayOf({0, 0, 5});
    invertIndexArray(far, kept);
    EXPECT_EQ(indexAt(kept, 9000), 1);
    EXPECT_EQ(indexAt(kept, 2), 5);  // named by nothing: left as it was
    EXPECT_EQ(indexAt(kept, -1), 0);
}

TEST_F(IndexArrayTest, RemapMovesFromACopyOfTheOldEntries) {
    struct Case {
        std::vector<int> array, map, expected;
        int size;  // the array's size after the cut
    };
    // map[i] is the new place of entry i. In the first case an in-place pass would put 10 on slot
    // 2 and then carry it on to 3, losing 20.
    const Case cases[] = {
        // Targets above their sources: 1 -> 2 and 2 -> 3 must not cascade.
        {{0, 10, 20, 0}, {0, 2, 3, 0}, {0, 0, 10, 20}, 6144},
        // A zero in the map clears; 2 moves down to 1.
        {{5, 6, 7}, {0, 0, 1}, {0, 7, 0}, 6144},
        // Nothing moved: one entry left (rounded to a block triple).
        {{0, 0}, {1, 2}, {0, 0}, 6144},
    };
    for (const Case& c : cases) {
        IndexArray array = arrayOf(c.array);
        const IndexArray map = arrayOf(c.map);
        ASSERT_TRUE(remapIndexArray(array, map));
        EXPECT_EQ(firstEntries(array, static_cast<int>(c.expected.size())), c.expected);
        EXPECT_EQ(array.size(), c.size);
    }

    // The cut follows the target of the last entry moved.
    IndexArray array(10);
    array.set(1, 4);
    IndexArray map(10);
    // The target lies far beyond the ten entries asked for. It needs 20001 entries, and the next
    // multiple of 6144 is 4 * 6144 = 24576.
    map.set(1, 20000);
    remapIndexArray(array, map);
    EXPECT_EQ(indexAt(array, 20000), 4);
    EXPECT_EQ(array.size(), 24576);
}

TEST_F(IndexArrayTest, EqualityIgnoresTrailingZeros) {
    EXPECT_TRUE(indexArraysEqual(arrayOf({1, 2}), arrayOf({1, 2, 0, 0})));
    EXPECT_FALSE(indexArraysEqual(arrayOf({1, 2}), arrayOf({1, 2, 5})));
    IndexArray longer(20000);
    // The difference lies only in the longer array's tail, so comparing the common length wouldn't
    // find it.
    longer.set(19000, 1);
    EXPECT_FALSE(indexArraysEqual(arrayOf({0}), longer));
    longer.set(19000, 0);
    EXPECT_TRUE(indexArraysEqual(longer, arrayOf({0})));
}

TEST_F(IndexArrayTest, CountedBinaryForm) {
    // 3000 is rounded up to 6144 entries, which is why index 6000 can be set. The rounded size is
    // also what gets written.
    IndexArray array(3000);
    array.set(2, 77);
    array.set(6000, 8);
    BinMemoryOutput out;
    ASSERT_TRUE(writeIndexArray(array, out));
    EXPECT_EQ(out.size(), 4 + 6144 * 4);

    // Larger than the stored array, so the read has to cut it down to 6144.
    IndexArray back(30000);
    BinMemoryInput in(out.data(), out.size());
    ASSERT_TRUE(readIndexArray(back, in));
    EXPECT_EQ(back.size(), 6144);
    EXPECT_EQ(indexAt(back, 2), 77);
    EXPECT_EQ(indexAt(back, 6000), 8);

    const unsigned char negative[] = {0xFF, 0xFF, 0xFF, 0xFF};
    BinMemoryInput refused(negative, 4);
    EXPECT_FALSE(readIndexArray(back, refused));
    // The count is refused before the array is touched: size and entries are still those of the
    // read before.
    EXPECT_EQ(back.size(), 6144);
    EXPECT_EQ(indexAt(back, 2), 77);

    const unsigned char shortRun[] = {0, 0, 0, 2, 0, 0, 0, 1, 0};
    BinMemoryInput cut(shortRun, sizeof shortRun);
    EXPECT_FALSE(readIndexArray(back, cut));  // 8 bytes promised, 5 there
    EXPECT_EQ(back.size(), 6144);

    int run[3] = {};
    // A block carries no count of its own; the caller says how many entries to take.
    const unsigned char three[] = {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3};
    BinMemoryInput blockIn(three, sizeof three);
    EXPECT_TRUE(readIndexBlock(blockIn, run, 3));
    EXPECT_EQ(run[2], 3);
    // The first read used up all 12 bytes, so even one more entry fails.
    EXPECT_FALSE(readIndexBlock(blockIn, run, 1));
}

}  // namespace
