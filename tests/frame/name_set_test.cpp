/*
 * Covers a hash table that maps names to int values: insertion, update, lookup, growth and
 * emptying. A name belongs in the bucket given by its hash modulo the table size, so a growth has
 * to place the existing nodes anew.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/name_set.h"

TEST(NameSet, InsertFindUpdate) {
    NameSet set;
    EXPECT_EQ(set.find(LumCString::borrowed("a")), nullptr);
    set.insert(LumCString::borrowed("a"), 1);
    set.insert(LumCString::borrowed("b"), 2);
    // A name already present takes the new value without adding a node, so the count stays 2.
    set.insert(LumCString::borrowed("a"), 5);
    EXPECT_EQ(set.count(), 2);
    ASSERT_NE(set.find(LumCString::borrowed("a")), nullptr);
    EXPECT_EQ(set.find(LumCString::borrowed("a"))->value, 5);
    // 99 is outside the 17 buckets, so the check shows that a failed find still reports where the
    // name would go.
    unsigned bucket = 99;
    EXPECT_EQ(set.find(LumCString::borrowed("zz"), &bucket), nullptr);
    EXPECT_EQ(bucket, LumCString("zz").hash() % 17);
}

TEST(NameSet, GrowsToNextTablePrimeAtEightyPercent) {
    NameSet set;
    std::vector<std::string> names;
    for (int i = 0; i < 13; ++i)
        names.push_back("name" + std::to_string(i));
    for (int i = 0; i < 13; ++i) {
        set.insert(LumCString(names[i].c_str()), i);
        // 17 buckets hold 13 entries until the 14th (13.6 = 0.8 x 17).
        EXPECT_EQ(set.bucketCount(), 17u);
    }
    set.insert(LumCString("name13"), 13);
    EXPECT_EQ(set.bucketCount(), 37u);
    for (int i = 0; i < 13; ++i) {
        const NameSet::Node* node = set.find(LumCString(names[i].c_str()));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->value, i);
        // The stored bucket must follow the growth from 17 to 37, or it would point to the wrong
        // chain.
        EXPECT_EQ(node->bucket, LumCString(names[i].c_str()).hash() % 37);
    }
}

TEST(NameSet, ResetAndClear) {
    NameSet set;
    set.insert(LumCString("x"), 1);
    set.reset(5);
    EXPECT_EQ(set.count(), 0);
    EXPECT_EQ(set.bucketCount(), 5u);
    set.rehash(0);  // ignored
    EXPECT_EQ(set.bucketCount(), 5u);
    // clear() leaves the reported size at 5 although no buckets remain.
    set.clear();
    set.rehash(11);  // no buckets: ignored
    EXPECT_EQ(set.bucketCount(), 5u);
}
