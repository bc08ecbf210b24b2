/*
 * Runs four set representations through one iteration interface: first, then isDone, current and
 * next until done. Each adapter reads its source through a pointer, so changes made to the source
 * after construction appear in the next enumeration. The order depends on the source: bit vectors
 * give increasing indices, while the stack-based sets give insertion order as long as their list
 * is in use.
 */
#include "runtime/nax_dsr_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/iptr.h"
#include "runtime/bit_vector.h"
#include "runtime/block_bit_vector.h"
#include "runtime/stack_bv.h"
#include "runtime/stack_bv_enum.h"
#include "support/paged_fixture.h"

namespace {

using NaxDSRSetTest = PagedTest;

// Calling first restarts the walk whatever state an earlier one left, so a set can be enumerated
// repeatedly; the cursor is left at the end.
std::vector<int> enumerate(INaxDSRSet<int>& set) {
    std::vector<int> out;
    for (set.first(); !set.isDone(); set.next())
        out.push_back(set.current());
    return out;
}

// Each adapter answers its class name, "INaxUnknown" and "INaxDSRSetI".
void expectNames(INaxDSRSet<int>* set, const char* className) {
    EXPECT_STREQ(set->className(), className);
    for (const char* name : {className, "INaxUnknown", "INaxDSRSetI"}) {
        void* found = nullptr;
        EXPECT_TRUE(set->queryInterface(name, &found, false)) << name;
        EXPECT_NE(found, nullptr) << name;
    }
    void* found = nullptr;
    EXPECT_FALSE(set->queryInterface("INaxRandom", &found, false));
    // The typed cast must lead back to the same interface pointer, not just to some non-null one.
    QueryCast<INaxDSRSet<int>> cast(set);
    EXPECT_EQ(cast.get(), set);
}

TEST_F(NaxDSRSetTest, BitVectorInIncreasingOrder) {
    BitVector v(100);
    // The adapter is built while the vector is still empty; the bits set below are seen without
    // rebuilding it.
    IPtr<INaxDSRSet<int>> set(new NaxDSRSetBV(&v));
    expectNames(set.get(), "NaxDSRSetBV");
    set->first();
    EXPECT_TRUE(set->isDone());  // empty
    v.set(5);
    v.set(0);
    EXPECT_EQ(enumerate(*set), (std::vector<int>{0, 5}));
    EXPECT_EQ(set->size(), 2);
    EXPECT_TRUE(set->contains(5));
    EXPECT_FALSE(set->contains(6));
}

TEST_F(NaxDSRSetTest, BlockBitVectorSkipsEmptyBlocks) {
    BlockBitVector v(0);
    // A block covers 32768 indices, so this range fills block 1 exactly and 70000 falls in block
    // 2. The size is 32768 + 1 = 32769.
    v.setRange(32768, 65535);  // the second block full, the first empty
    v.set(70000);
    IPtr<INaxDSRSet<int>> set(new NaxDSRSetBlockBV(&v));
    expectNames(set.get(), "NaxDSRSetBlockBV");
    set->first();
    EXPECT_EQ(set->current(), 32768);
    EXPECT_EQ(set->size(), 32769);
    int n = 0;
    int last = -1;
    for (set->first(); !set->isDone(); set->next()) {
        ++n;
        last = set->current();
    }
    EXPECT_EQ(n, 32769);
    EXPECT_EQ(last, 70000);
    EXPECT_TRUE(set->contains(40000));
}

TEST_F(NaxDSRSetTest, StackBVInInsertionOrder) {
    StackBV s;
    for (int i : {9, 2, 7})
        s.set(i);
    IPtr<INaxDSRSet<int>> set(new NaxDSRSetStackBV(&s));
    expectNames(set.get(), "NaxDSRSetStackBV");
    EXPECT_TRUE(set->isDone());  // before first
    EXPECT_EQ(enumerate(*set), (std::vector<int>{9, 2, 7}));
    // Removing from the middle must close the gap without reordering: 9, 2, 7 becomes 9, 7. The
    // next removal takes the first entry.
    s.clear(2);
    EXPECT_EQ(enumerate(*set), (std::vector<int>{9, 7}));
    s.clear(9);
    EXPECT_EQ(enumerate(*set), std::vector<int>{7});
    EXPECT_EQ(set->size(), 1);
    EXPECT_FALSE(set->contains(9));
}

TEST_F(NaxDSRSetTest, StackBVEnumByListOrByVector) {
    BitVector members(100);
    BlockStack<int> list;
    StackBVEnum source;
    // The source works on the caller's list and vector, both declared before it so that they
    // outlive it.
    source.init(&list, &members);
    for (int i : {40, 3, 17})
        source.add(i);
    IPtr<INaxDSRSet<int>> set(new NaxDSRSetStackBVEnum(&source));
    expectNames(set.get(), "NaxDSRSetStackBVEnum");
    EXPECT_EQ(enumerate(*set), (std::vector<int>{40, 3, 17}));  // insertion order
    // With these 20 the set holds 23 members, too many for the list. Enumeration then falls back
    // on the vector, so 3 comes first instead of 40.
    for (int i = 50; i < 70; ++i)
        source.add(i);
    ASSERT_TRUE(source.overflow());
    const std::vector<int> all = enumerate(*set);  // increasing order
    EXPECT_EQ(all.size(), 23u);
    EXPECT_EQ(all.front(), 3);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(set->size(), 23);
    EXPECT_TRUE(set->contains(17));
    source.clear();
    set->first();
    EXPECT_TRUE(set->isDone());
}

}  // namespace
