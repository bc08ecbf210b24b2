/*
 * Checks the hash table that maps identifiers to factories, and the iterator that walks it. The
 * first data field modulo the bucket count selects the bucket, and findOrCreate adds a node only
 * for an identifier not yet present. The tests cover growth, the order within a bucket and walks
 * that continue across a rehash.
 */
#include "frame/factory_table.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Varying data2 under one data1 gives different identifiers that share a bucket.
NaxID idWith(uint32_t data1, uint16_t data2) {
    return NaxID(data1, data2, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 1);
}

std::vector<NaxID> walk(const FactoryTable& table) {
    std::vector<NaxID> seen;
    FactoryIterator iterator(&table);
    NaxID id;
    for (bool more = iterator.first(&id); more; more = iterator.next(&id))
        seen.push_back(id);
    return seen;
}

TEST(FactoryTable, StartsEmptyWith131Buckets) {
    FactoryTable table;
    EXPECT_EQ(table.bucketCount(), 131u);
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.find(idWith(1, 1)), nullptr);

    FactoryIterator iterator(&table);
    NaxID out = idWith(7, 7);
    // A failed first or next leaves the output alone, so the value 7, 7 set above must survive all
    // three calls.
    EXPECT_FALSE(iterator.next(&out)) << "no enumeration was started";
    EXPECT_FALSE(iterator.first(&out));
    EXPECT_EQ(out, idWith(7, 7));
    EXPECT_FALSE(iterator.next(&out));
}

// With 131 buckets all three land in bucket 500 % 131 = 107, and the newest comes out first.
TEST(FactoryTable, EqualData1ComesBackInReverseInsertionOrder) {
    FactoryTable table;
    for (uint16_t k = 1; k <= 3; ++k)
        table.findOrCreate(idWith(500, k));
    EXPECT_EQ(walk(table), (std::vector<NaxID>{idWith(500, 3), idWith(500, 2), idWith(500, 1)}));
}

TEST(FactoryTable, FindOrCreateKeepsOneNodePerIdentifier) {
    FactoryTable table;
    NaxItemFactory** first = table.findOrCreate(idWith(9, 1));
    NaxItemFactory** again = table.findOrCreate(idWith(9, 1));
    // The result is the address of the node's factory slot, so equal addresses mean the same node.
    EXPECT_EQ(first, again);
    EXPECT_EQ(table.count(), 1);
}

TEST(FactoryTable, GrowsTo257BucketsAtThe105thInsertion) {
    FactoryTable table;
    for (uint32_t k = 1; k <= 104; ++k)
        table.findOrCreate(idWith(k * 7919u, 0));
    EXPECT_EQ(table.bucketCount(), 131u);
    table.findOrCreate(idWith(105 * 7919u, 0));
    EXPECT_EQ(table.bucketCount(), 257u);
    EXPECT_EQ(table.count(), 105);
    for (uint32_t k = 1; k <= 105; ++k) {
        FactoryNode* node = table.find(idWith(k * 7919u, 0));
        ASSERT_NE(node, nullptr) << k;
        // Growth has to recompute the bucket stored in each node: for k = 1 it is 7919 % 257 =
        // 209, whereas 7919 % 131 would be 59.
        EXPECT_EQ(node->bucket, (k * 7919u) % 257u);
    }
}

TEST(FactoryTable, IterationVisitsEveryIdentifierOnceAndRestarts) {
    FactoryTable table;
    std::map<uint32_t, int> expected;
    for (uint32_t k = 0; k < 300; ++k) {
        // The product wraps at 32 bits; the multiplier is odd, so the 300 values stay distinct and
        // each expected count is 1.
        const uint32_t data1 = k * 2654435761u;
        table.findOrCreate(idWith(data1, static_cast<uint16_t>(k % 3)));
        expected[data1] += 1;
    }
    for (int round = 0; round < 2; ++round) {
        std::map<uint32_t, int> seen;
        for (const NaxID& id : walk(table))
            seen[id.data1()] += 1;
        EXPECT_EQ(seen, expected) << "round " << round;
    }
}

TEST(FactoryTable, IterationSurvivesARehashBetweenSteps) {
    FactoryTable table;
    for (uint32_t k = 1; k <= 104; ++k)
        table.findOrCreate(idWith(k, 0));
    FactoryIterator iterator(&table);
    NaxID id;
    ASSERT_TRUE(iterator.first(&id));
    ASSERT_TRUE(iterator.next(&id));
    table.findOrCreate(idWith(1000, 0));  // rehash: the old bucket array is freed
    ASSERT_EQ(table.bucketCount(), 257u);
    int steps = 0;
    while (iterator.next(&id)) {
        EXPECT_NE(table.find(id), nullptr);
        // The table holds 105 identifiers, so 300 steps can only mean a cycle. The test does not
        // demand that every identifier is met after the rehash.
        ASSERT_LT(++steps, 300) << "the walk must end";
    }
}

}  // namespace
