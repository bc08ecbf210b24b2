/*
 * Checks a disjoint-set forest of small integers through its parent links: walking up a chain,
 * compressing it, and joining by root. Each test first registers its members, then builds chains
 * with link, whose first argument becomes the parent of the second, and reads the result back.
 */
#include "runtime/vector_union_find.h"

#include <gtest/gtest.h>

#include "runtime/bit_vector.h"
#include "runtime/block_stack.h"
#include "support/paged_fixture.h"

namespace {

using VectorUnionFindTest = PagedTest;

TEST_F(VectorUnionFindTest, AncestorAlongAChain) {
    VectorUnionFind uf(0);
    BitVector members(10);
    for (int i : {2, 5, 7})
        members.set(i);
    uf.addMembers(members);
    EXPECT_EQ(uf.size(), 8);
    uf.link(5, 2);  // 2 -> 5
    uf.link(7, 5);  // 2 -> 5 -> 7
    // The second argument is the distance kept below the root 7: 1 gives 5, 2 gives 2 itself, and
    // 3 is longer than the chain, hence -1.
    EXPECT_EQ(uf.ancestor(2, 0), 7);
    EXPECT_EQ(uf.ancestor(2, 1), 5);
    EXPECT_EQ(uf.ancestor(2, 2), 2);
    EXPECT_EQ(uf.ancestor(2, 3), -1);
    EXPECT_EQ(uf.path(), (std::vector<int>{2, 5, 7}));
    EXPECT_EQ(uf.ancestor(99, 0), -1);
}

TEST_F(VectorUnionFindTest, FindCompressHangsThePathOntoTheAnswer) {
    VectorUnionFind uf(6);
    BlockStack<int> values;
    for (int v : {1, 2, 3, 4, 5})
        values.push(v);
    uf.addMembers(values);
    uf.link(2, 1);
    uf.link(3, 2);
    uf.link(4, 3);
    uf.link(5, 4);  // 1 -> 2 -> 3 -> 4 -> 5
    EXPECT_EQ(uf.findCompress(1, 1), 4);
    EXPECT_EQ(uf.parent(1), 4);
    EXPECT_EQ(uf.parent(2), 4);
    EXPECT_EQ(uf.parent(3), 4);
    EXPECT_EQ(uf.parent(4), 5);  // the answer keeps its own parent
    EXPECT_EQ(uf.findCompress(1, 5), -1);
    uf.flatten();
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(uf.parent(i), 5);
    EXPECT_EQ(uf.parent(0), 0);
}

TEST_F(VectorUnionFindTest, LinkOrderedHangsTheSmallerRoot) {
    VectorUnionFind uf(5);
    BitVector members(5);
    members.setAll(4);
    uf.addMembers(members);
    uf.linkOrdered(4, 2);
    EXPECT_EQ(uf.ancestor(2, 0), 4);
    uf.linkOrdered(1, 3);
    EXPECT_EQ(uf.ancestor(1, 0), 3);
    // The roots decide, not the arguments: 3 goes under 4.
    uf.linkOrdered(1, 2);  // roots 3 and 4
    EXPECT_EQ(uf.ancestor(1, 0), 4);
}

}  // namespace
