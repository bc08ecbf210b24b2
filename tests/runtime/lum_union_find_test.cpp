/*
 * Exercises a weighted union-find over nodes numbered from 1, and a sparse variant that maps
 * arbitrary integer ids to nodes through a table. unite chooses the surviving root by weight, join
 * imposes it, and find shortens the path it walks. In the sparse variant ids must be added first,
 * and callers then pass and receive ids rather than node numbers.
 */
#include "runtime/lum_union_find.h"

#include <gtest/gtest.h>

#include "frame/iptr.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

using LumUnionFindTest = PagedTest;

TEST_F(LumUnionFindTest, ResetMakesSingletons) {
    LumUnionFind uf(6);
    EXPECT_EQ(uf.count(), 6);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(uf.findRoot(i), i);
        EXPECT_EQ(uf.weight(i), 1.0f);
    }
    uf.unite(1, 2);
    // setSize starts over instead of trimming: node 2, just united with 1, is its own root again.
    uf.setSize(3);
    EXPECT_EQ(uf.count(), 3);
    EXPECT_EQ(uf.findRoot(2), 2);
}

TEST_F(LumUnionFindTest, UniteKeepsTheHeavierRootAndTiesTheFirst) {
    LumUnionFind uf(8);
    // Both weigh 1, so the first argument's root wins; in the next call root 2 already weighs 2
    // against 1.
    EXPECT_EQ(uf.unite(2, 3), 2);
    EXPECT_EQ(uf.unite(3, 4), 2);
    for (int i : {2, 3, 4})
        EXPECT_EQ(uf.findRoot(i), 2);
    // The weight asked of a member is that of its whole set, here 1 + 1 + 1.
    EXPECT_EQ(uf.weight(4), 3.0f);
    EXPECT_TRUE(uf.isSameSet(3, 4));
    EXPECT_FALSE(uf.isSameSet(1, 4));
    // The lighter set goes under the heavier one whatever the order.
    EXPECT_EQ(uf.unite(5, 4), 2);
    EXPECT_EQ(uf.weight(5), 4.0f);
    EXPECT_EQ(uf.unite(3, 3), 2);
}

TEST_F(LumUnionFindTest, JoinIgnoresWeightsAndSetWeightSteersUnite) {
    LumUnionFind uf(6);
    uf.unite(1, 2);
    uf.unite(1, 3);
    uf.join(4, 1);  // the heavy set goes under the single node
    EXPECT_EQ(uf.findRoot(3), 4);
    EXPECT_EQ(uf.weight(4), 4.0f);

    // 100 outweighs the 4 of the other set, so unite now picks 5 although it is the second
    // argument; the sum is 104.
    uf.setWeight(5, 100.0f);
    EXPECT_EQ(uf.unite(1, 5), 5);
    EXPECT_EQ(uf.findRoot(2), 5);
    EXPECT_EQ(uf.weight(2), 104.0f);
}

TEST_F(LumUnionFindTest, FindCompressesThePath) {
    LumUnionFind uf(5);
    // Each join puts the current root under a fresh node, so the chain grows by one link and no
    // path is shortened before find runs.
    uf.join(4, 5);
    uf.join(3, 4);
    uf.join(2, 3);
    uf.join(1, 2);  // chain 5 -> 4 -> 3 -> 2 -> 1
    EXPECT_EQ(uf.node(5).parent, 4);
    EXPECT_EQ(uf.find(5), 1);
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(uf.node(i).parent, 1);
}

TEST_F(LumUnionFindTest, CopyIsIndependent) {
    LumUnionFind uf(4);
    uf.unite(1, 2);
    // The copy takes over the union of 1 and 2; the later union of 3 and 4 must stay in the copy.
    LumUnionFind copy(uf);
    copy.unite(3, 4);
    EXPECT_EQ(copy.findRoot(2), 1);
    EXPECT_EQ(copy.findRoot(4), 3);
    EXPECT_EQ(uf.findRoot(4), 4);
}

TEST_F(LumUnionFindTest, AnswersItsNames) {
    IPtr<LumUnionFind> uf(new LumUnionFind(2));
    void* found = nullptr;
    EXPECT_TRUE(uf->queryInterface("IUnionFind", &found, false));
    EXPECT_EQ(found, static_cast<IUnionFind*>(uf.get()));
    EXPECT_TRUE(uf->queryInterface("LumUnionFind", &found, false));
    EXPECT_TRUE(uf->queryInterface("INaxUnknown", &found, false));
    EXPECT_FALSE(uf->queryInterface("IOther", &found, false));
    EXPECT_STREQ(uf->className(), "LumUnionFind");
}

TEST_F(LumUnionFindTest, SparseNodesAreTableSlots) {
    LumSparseUnionFind uf(5);
    EXPECT_EQ(uf.count(), 11);  // nextPrime(10)
    EXPECT_EQ(uf.count(), uf.ids().size());
    EXPECT_EQ(uf.capacity(), 5);
    // Node 0 stands for an unknown id, so a successful add never returns it; negative and large
    // ids are accepted alike.
    for (int id : {1000, 70000, -3, 42})
        EXPECT_NE(uf.addId(id), 0);
    EXPECT_EQ(uf.idCount(), 4);
    EXPECT_EQ(uf.findRoot(70000), 70000);
    EXPECT_EQ(uf.unite(1000, 70000), 1000);
    EXPECT_EQ(uf.unite(42, -3), 42);
    // Both sets weigh 2, and the first argument -3 belongs to the set rooted at 42.
    EXPECT_EQ(uf.unite(-3, 70000), 42);  // a tie: the first argument's root
    EXPECT_EQ(uf.findRoot(1000), 42);
    EXPECT_EQ(uf.weight(-3), 4.0f);
    // An id never added maps to node 0, whose id reads 0.
    EXPECT_EQ(uf.nodeOf(555), 0);
    EXPECT_EQ(uf.findRoot(555), 0);
    // setSize does not resize a sparse union-find.
    uf.setSize(2);
    EXPECT_EQ(uf.count(), 11);
    EXPECT_EQ(uf.findRoot(70000), 42);
}

TEST_F(LumUnionFindTest, SparseForNoIdsAndFromMembers) {
    LumSparseUnionFind empty(0);
    // Even for no ids the table keeps 3 slots, so a lookup still has something to probe.
    EXPECT_EQ(empty.count(), 3);
    EXPECT_EQ(empty.findRoot(9), 0);

    BitVector members(100);
    for (int i : {3, 50, 99})
        members.set(i);
    LumSparseUnionFind uf(3);
    // The index of each set bit is added as an id.
    uf.addIds(members);
    EXPECT_EQ(uf.idCount(), 3);
    uf.unite(3, 99);
    EXPECT_EQ(uf.findRoot(99), 3);
    EXPECT_EQ(uf.findRoot(50), 50);
    LumSparseUnionFind copy(uf);
    EXPECT_EQ(copy.findRoot(99), 3);
}

}  // namespace
