#include "frame/lum_wstring_stack.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LumWStringStack, PushPopAndGrowth) {
    LumWStringStack stack;
    EXPECT_EQ(stack.capacity(), 21);
    EXPECT_TRUE(stack.isEmpty());
    for (int i = 1; i <= 50; ++i)
        stack.push(LumWString(i));
    EXPECT_EQ(stack.count(), 50);
    EXPECT_GT(stack.capacity(), 50);
    stack.push(stack[1]);  // an item of the stack itself, across a growth
    EXPECT_EQ(std::u16string(stack.pop().text()), u"1");
    for (int i = 50; i >= 1; --i)
        EXPECT_EQ(stack.pop().toInt(), i);
    EXPECT_TRUE(stack.isEmpty());
    EXPECT_TRUE(stack.pop().isNull());  // empty: an empty string, the count stays 0
    EXPECT_EQ(stack.count(), 0);
    stack.push(LumWString(u"x"));
    stack.clear();
    EXPECT_TRUE(stack.isEmpty());
}

}  // namespace
