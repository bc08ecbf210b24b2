#include "runtime/lum_hash_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(LumHashTableTest, SlotCounts) {
    EXPECT_EQ(LumHashTable<int>(5).size(), 11);
    EXPECT_EQ(LumHashTable<int>(50).size(), 101);
    // Tables for no or one key still have three slots (the probe step is
    // taken modulo size - 2).
    EXPECT_EQ(LumHashTable<int>(0).size(), 3);
    EXPECT_EQ(LumHashTable<int>(1).size(), 3);
    EXPECT_EQ(LumHashTable<int>(-4).size(), 3);
}

TEST(LumHashTableTest, InsertFindAndRemove) {
    LumHashTable<int> table(5);
    EXPECT_EQ(table.find(7), 0);
    const int slot = table.insert(7);
    EXPECT_GE(slot, 1);
    EXPECT_LE(slot, table.size());
    EXPECT_EQ(table.insert(7), slot);
    EXPECT_EQ(table.find(7), slot);
    EXPECT_EQ(table.keyOf(slot), 7);
    const int negative = table.insert(-123456);
    EXPECT_EQ(table.find(-123456), negative);
    EXPECT_EQ(table.keyOf(table.find(-123456)), -123456);

    EXPECT_TRUE(table.remove(7));
    EXPECT_FALSE(table.remove(7));
    EXPECT_EQ(table.find(7), 0);
    EXPECT_NE(table.insert(7), 0);
    EXPECT_EQ(table.keyAt(table.size() + 1), nullptr);
    EXPECT_EQ(table.keyAt(-1), nullptr);
}

TEST(LumHashTableTest, KeyBytesStartZero) {
    LumHashTable<int> table(4);
    for (int s = 0; s <= table.size(); ++s)
        EXPECT_EQ(table.keyOf(s), 0) << s;
    table.insert(0x01020304);
    const LumHashTable<int> copy(table);
    EXPECT_EQ(copy.keyOf(0), 0);
    EXPECT_EQ(copy.find(0x01020304), table.find(0x01020304));
    // Least significant byte first.
    const uint8_t* bytes = table.keyAt(table.find(0x01020304));
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
}

// A table filled to all but one slot has long probe chains: removing any one
// key must leave every other key findable, and inserting a key that is still
// present must answer its own slot, not the freed one.
TEST(LumHashTableTest, RemovalKeepsChainsAndInsertFindsTheLiveKey) {
    LumHashTable<int> full(5);
    std::vector<int> keys;
    for (int k = 0; k < full.size() - 1; ++k)
        keys.push_back(k * 37 + 5);
    std::vector<int> slots;
    for (int key : keys)
        slots.push_back(full.insert(key));
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(full.find(keys[i]), slots[i]);

    for (size_t removed = 0; removed < keys.size(); ++removed) {
        LumHashTable<int> table(full);
        ASSERT_TRUE(table.remove(keys[removed]));
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i == removed) continue;
            EXPECT_EQ(table.find(keys[i]), slots[i]) << "removed " << removed;
            LumHashTable<int> again(table);
            EXPECT_EQ(again.insert(keys[i]), slots[i]) << "removed " << removed;
        }
        // The removed key comes back into a free slot of its chain.
        const int back = table.insert(keys[removed]);
        EXPECT_NE(back, 0);
        EXPECT_EQ(table.find(keys[removed]), back);
    }
}

TEST(LumHashTableTest, FullTableTerminates) {
    LumHashTable<int> table(1);  // three slots
    ASSERT_EQ(table.size(), 3);
    std::vector<int> slots;
    for (int key : {10, 20, 30})
        slots.push_back(table.insert(key));
    EXPECT_NE(slots[0], slots[1]);
    EXPECT_NE(slots[1], slots[2]);
    EXPECT_NE(slots[0], slots[2]);
    EXPECT_EQ(table.insert(40), 0);  // no live slot left
    EXPECT_EQ(table.find(40), 0);    // every slot used: the chain never ends by itself
    EXPECT_EQ(table.insert(20), slots[1]);

    table.removeAt(slots[2]);
    EXPECT_FALSE(table.isLive(slots[2]));
    EXPECT_EQ(table.find(30), 0);
    EXPECT_EQ(table.find(40), 0);
    EXPECT_EQ(table.insert(40), slots[2]);
}

TEST(LumHashTableTest, MultipliersDoNotUseTheLibraryGenerator) {
    std::srand(7);
    const int first = std::rand();
    std::srand(7);
    LumHashTable<int> a(100);
    const int second = std::rand();
    EXPECT_EQ(first, second);
    // Every table draws the same multipliers: same keys, same slots.
    LumHashTable<int> b(100);
    for (int key = 1; key < 60; ++key)
        EXPECT_EQ(a.insert(key * 1001), b.insert(key * 1001));
}

TEST(LumHashTableTest, LongKeys) {
    LumBaseHashTable table(10, 12);
    const char k1[12] = "abcdefghijk";
    const char k2[12] = "abcdefghijl";
    const int s1 = table.insert(k1);
    const int s2 = table.insert(k2);
    EXPECT_NE(s1, s2);
    EXPECT_EQ(table.find(k1), s1);
    EXPECT_EQ(table.find(k2), s2);
}

}  // namespace
