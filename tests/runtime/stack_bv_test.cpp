#include "runtime/stack_bv.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/bit_vector.h"
#include "runtime/block_bit_vector.h"
#include "runtime/stack_bv_enum.h"
#include "support/paged_fixture.h"

namespace {

using StackBVTest = PagedTest;

std::vector<int> enumerate(const StackBV& set) {
    std::vector<int> out;
    StackBVIter it(&set);
    EXPECT_TRUE(it.isDone());  // a new iterator starts done
    for (it.first(); !it.isDone(); it.next())
        out.push_back(it.current());
    return out;
}

std::vector<int> stackItems(const StackBV& set) {
    std::vector<int> out;
    for (int i = 1; i <= set.stack().count(); ++i)
        out.push_back(set.stack()[i]);
    return out;
}

TEST_F(StackBVTest, InsertionOrderStaleEntriesAndCompact) {
    StackBV set;
    EXPECT_EQ(set.size(), 0);
    EXPECT_EQ(set.stack().capacity(), 17);
    EXPECT_EQ(set.bits()->lastBlock(), 0);
    set.clearAll();  // a no-op on a new set
    EXPECT_EQ(set.pop(), -1);
    EXPECT_EQ(set.top(), -1);

    set.set(3);
    EXPECT_TRUE(set.clear(3));
    EXPECT_FALSE(set.clear(3));
    set.set(3);
    EXPECT_EQ(stackItems(set), (std::vector<int>{3, 3}));
    set.compact();
    EXPECT_EQ(stackItems(set), std::vector<int>{3});
    EXPECT_TRUE(set.isSet(3));
    EXPECT_TRUE(asserts().reports().empty());

    // Stale entries are skipped by the iterator, top and pop.
    StackBV seq;
    for (int i : {9, 2, 7, 4})
        seq.set(i);
    seq.set(2);  // already a member: not pushed again
    EXPECT_EQ(enumerate(seq), (std::vector<int>{9, 2, 7, 4}));
    seq.clear(9);
    seq.clear(4);
    EXPECT_EQ(enumerate(seq), (std::vector<int>{2, 7}));
    EXPECT_EQ(seq.top(), 7);
    EXPECT_EQ(seq.stack().count(), 3);  // the stale 4 dropped from the top
    EXPECT_EQ(seq.pop(), 7);
    EXPECT_EQ(seq.pop(), 2);
    EXPECT_EQ(seq.pop(), -1);
    EXPECT_EQ(seq.size(), 0);
    EXPECT_FALSE(seq.set(-1));
}

TEST_F(StackBVTest, CompactReportsABrokenInvariant) {
    StackBV set;
    set.set(5);
    set.bits()->set(6);  // a member that is not on the stack
    set.compact();
    ASSERT_EQ(asserts().reports().size(), 2u);
    EXPECT_EQ(asserts().reports()[0].expression, "ssize > tsize");
    EXPECT_EQ(asserts().reports()[0].line, 144);
    EXPECT_EQ(asserts().reports()[1].expression, "s_.size()==tsize");
    EXPECT_EQ(asserts().reports()[1].line, 159);
    EXPECT_EQ(stackItems(set), std::vector<int>{5});
}

TEST_F(StackBVTest, ClearAllByMembersOrByBlocks) {
    // Few members: cleared one by one, the buffer stays.
    StackBV few;
    few.set(10);
    few.set(20);
    few.clearAll();
    EXPECT_EQ(few.size(), 0);
    EXPECT_EQ(few.stack().count(), 0);
    EXPECT_TRUE(few.bits()->hasBuffer(0));

    // Many members (4 x stack >= 32768 x blocks): whole blocks go.
    StackBV many;
    for (int i = 0; i < 8192; ++i)
        many.set(i * 3);
    ASSERT_EQ(many.bits()->lastSet() >> 15, 0);
    many.clearAll();
    EXPECT_EQ(many.size(), 0);
    EXPECT_EQ(many.stack().count(), 0);
    EXPECT_FALSE(many.bits()->hasBuffer(0));
}

TEST_F(StackBVTest, AssignUniteRemapAndCopies) {
    StackBV a;
    for (int i : {5, 1, 8})
        a.set(i);
    a.clear(1);
    StackBV b;
    b.set(100);
    b.assign(a);
    EXPECT_EQ(enumerate(b), (std::vector<int>{5, 8}));
    EXPECT_EQ(stackItems(b), (std::vector<int>{5, 8}));

    StackBV c;
    c.set(8);
    c.set(2);
    c.clear(2);
    c.unite(a);  // compacts first, then adds the new members in a's order
    EXPECT_EQ(stackItems(c), (std::vector<int>{8, 5}));

    NaxMM::IntArray map(10);
    map.set(5, 50);
    map.set(8, 80);
    c.remap(map);
    EXPECT_EQ(enumerate(c), (std::vector<int>{80, 50}));
    EXPECT_FALSE(c.isSet(5));

    const StackBVTag tagged = [] {
        StackBVTag t;
        t.set(4);
        return t;
    }();
    const StackBVTag copy(tagged);
    EXPECT_EQ(enumerate(copy), std::vector<int>{4});
    StackBV assigned;
    assigned = a;
    EXPECT_EQ(enumerate(assigned), (std::vector<int>{5, 8}));
}

// ---- StackBVEnum ---------------------------------------------------------------

std::vector<int> enumerate(const StackBVEnum& set) {
    std::vector<int> out;
    StackBVEnumIter it(&set);
    for (; !it.isDone(); it.next())
        out.push_back(it.current());
    return out;
}

TEST_F(StackBVTest, EnumKeepsItsListUpToTheLimit) {
    BitVector members(100);
    BlockStack<int> list;
    StackBVEnum set;
    set.init(&list, &members);
    EXPECT_EQ(set.limit(), 16);
    EXPECT_FALSE(set.overflow());
    for (int i = 16; i >= 1; --i)
        EXPECT_TRUE(set.add(i * 2));
    EXPECT_TRUE(set.add(32));  // already a member
    EXPECT_FALSE(set.overflow());
    EXPECT_EQ(set.first(), 2);  // the last listed
    std::vector<int> expected;
    for (int i = 16; i >= 1; --i)
        expected.push_back(i * 2);
    EXPECT_EQ(enumerate(set), expected);  // insertion order

    EXPECT_TRUE(set.add(99));  // the 17th
    EXPECT_TRUE(set.overflow());
    EXPECT_EQ(set.first(), 2);  // the smallest
    EXPECT_EQ(enumerate(set).front(), 2);
    EXPECT_EQ(enumerate(set).back(), 99);

    set.clear();
    EXPECT_EQ(members.getNumSet(), 0);
    EXPECT_FALSE(set.overflow());
    EXPECT_EQ(list.count(), 0);

    // A large vector: limit lastIndex / 32.
    BitVector large(544);
    StackBVEnum big;
    big.init(&list, &large);
    EXPECT_EQ(big.limit(), large.lastIndex() / 32);
    BitVector smaller(543);
    big.init(&list, &smaller);
    EXPECT_EQ(big.limit(), 16);
    // Without a list: always whole-vector.
    StackBVEnum bare;
    bare.init(nullptr, &members);
    EXPECT_TRUE(bare.overflow());
    EXPECT_TRUE(bare.add(7));
    EXPECT_EQ(enumerate(bare), std::vector<int>{7});
}

TEST_F(StackBVTest, EnumSetOperations) {
    BitVector members(100);
    BlockStack<int> list;
    StackBVEnum set;
    set.init(&list, &members);
    for (int i : {9, 3, 6})
        set.add(i);

    BitVector v(100);
    for (int i : {3, 6, 50})
        v.set(i);
    set.intersect(v);
    EXPECT_EQ(enumerate(set), (std::vector<int>{3, 6}));
    set.add(9);
    set.subtract(v);
    EXPECT_EQ(enumerate(set), std::vector<int>{9});

    // unite walks v in increasing order; 0 is a member like any other.
    BitVector withZero(100);
    withZero.set(0);
    withZero.set(4);
    set.unite(withZero);
    EXPECT_EQ(enumerate(set), (std::vector<int>{9, 0, 4}));
    EXPECT_TRUE(members.isSet(0));

    BitVector target(100);
    target.set(4);
    set.orInto(target);
    EXPECT_EQ(target.getNumSet(), 3);
    set.xorInto(target);
    EXPECT_EQ(target.getNumSet(), 0);

    // Past the limit unite abandons the list and ORs the rest in.
    BitVector many(100);
    many.setAll(30);
    set.unite(many);
    EXPECT_TRUE(set.overflow());
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(members.getNumSet(), 31);  // 0 and 1..30
    // assign rebuilds the list in increasing order when it fits.
    BitVector few(100);
    few.set(7);
    few.set(2);
    set.assign(few);
    EXPECT_FALSE(set.overflow());
    EXPECT_EQ(enumerate(set), (std::vector<int>{2, 7}));
    members.setAll(40);
    EXPECT_TRUE(set.rebuild());
    EXPECT_TRUE(set.overflow());

    // addAll: listed members one by one, or the vector when one side overflows.
    BitVector otherMembers(100);
    BlockStack<int> otherList;
    StackBVEnum other;
    other.init(&otherList, &otherMembers);
    other.add(60);
    other.add(0);
    BitVector mine(100);
    BlockStack<int> myList;
    StackBVEnum me;
    me.init(&myList, &mine);
    me.add(5);
    me.addAll(other);
    EXPECT_EQ(enumerate(me), (std::vector<int>{5, 60, 0}));
    me.addAll(set);  // set overflows: its vector is united
    EXPECT_EQ(mine.getNumSet(), 42);

    // An overflowing set whose vector lost members to whole-vector
    // operations still clears every member.
    BitVector lost(100);
    BlockStack<int> lostList;
    StackBVEnum shrinking;
    shrinking.init(&lostList, &lost);
    for (int i = 1; i <= 17; ++i)
        shrinking.add(i);
    ASSERT_TRUE(shrinking.overflow());
    BitVector drop(100);
    drop.setAll(17);
    drop.clear(50);
    lost.set(50);
    lost.set(51);
    shrinking.subtract(drop);  // whole-vector: 50 and 51 left
    for (int i = 52; i <= 66; ++i)
        shrinking.add(i);  // 17 members again, none of them listed
    ASSERT_EQ(lost.getNumSet(), lostList.count());
    shrinking.clear();
    EXPECT_EQ(lost.getNumSet(), 0);
}

}  // namespace
