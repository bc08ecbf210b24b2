#include <gtest/gtest.h>

#include "frame/lum_cstring.h"
#include "runtime/iter_stack.h"

TEST(IterStack, NumericGrowthKeepsItemsAndZeroesNewSlots) {
    IterStack<int> stack(3);  // capacity 4
    EXPECT_EQ(stack.capacity(), 4);
    for (int i = 1; i <= 3; ++i)
        stack.push(i * 10);
    stack.at(7) = 70;
    EXPECT_EQ(stack.capacity(), 8);
    EXPECT_EQ(stack[1], 10);
    EXPECT_EQ(stack[3], 30);
    EXPECT_EQ(stack[5], 0);
    EXPECT_EQ(stack.item(100), 0);
    EXPECT_EQ(stack.count(), 3);
    stack.push(40);
    EXPECT_EQ(*stack.top(), 40);
}

TEST(IterStack, PopOnEmptyKeepsCountZero) {
    IterStack<int> stack;
    EXPECT_EQ(stack.pop(), 0);
    EXPECT_EQ(stack.count(), 0);
    stack.push(5);
    stack.push(6);
    stack.drop(5);
    EXPECT_TRUE(stack.isEmpty());
}

TEST(IterStack, ClassItemsGrowByAssignment) {
    IterStack<LumCString> stack(1);
    stack.push(LumCString("one"));
    stack.push(LumCString::borrowed("two"));
    stack.push(LumCString("three"));
    EXPECT_EQ(stack.capacity(), 4);
    EXPECT_STREQ(stack[1].c_str(), "one");
    EXPECT_STREQ(stack[2].c_str(), "two");
    EXPECT_FALSE(stack[2].isOwned());
    stack.removeAt(1);
    EXPECT_EQ(stack.count(), 2);
    EXPECT_STREQ(stack[1].c_str(), "two");
    EXPECT_STREQ(stack.pop().c_str(), "three");
}
