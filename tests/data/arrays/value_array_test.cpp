/*
 * Exercises a growing list counted from 1, whose item 0 stays empty and also answers negative
 * indices. push raises the count, while at makes room without changing it. Copies and moves are
 * checked through the strings held.
 */
#include "data/arrays/value_array.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/lum_wstring.h"

namespace {

TEST(ValueArray, OneBasedGrowingArray) {
    ValueArray<LumWString> list;
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.capacity(), 1);
    for (int i = 1; i <= 10; ++i)
        list.push(LumWString(i * 10));
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(list.capacity(), 16);  // doubled from 1 until above 10
    EXPECT_TRUE(list[0].isNull());   // item 0 stays empty
    EXPECT_EQ(std::u16string(list[10].text()), u"100");

    // Index 40 needs a capacity above 40, so 16 doubles to 32 and then 64.
    list.at(40) = LumWString(u"far");
    EXPECT_EQ(list.capacity(), 64);
    EXPECT_EQ(std::u16string(list[3].text()), u"30");  // kept across the growth
    EXPECT_TRUE(list[39].isNull());
    EXPECT_EQ(list.count(), 10);
    EXPECT_TRUE(list.at(-5).isNull());  // a negative index answers item 0
}

TEST(ValueArray, CopiesAreIndependent) {
    ValueArray<LumWString> a(2);
    a.push(LumWString::copyOf(u"one"));
    ValueArray<LumWString> b(a);
    // Writes into the copy's own text; were the characters shared, the first array would read One
    // as well.
    b[1].setCharAt(0, u'O');
    EXPECT_EQ(std::u16string(a[1].text()), u"one");
    ValueArray<LumWString> c;
    c = std::move(b);
    EXPECT_EQ(std::u16string(c[1].text()), u"One");
    EXPECT_EQ(b.count(), 0);
    b.push(LumWString(u"again"));  // a moved-from array grows again
    EXPECT_EQ(b.count(), 1);
    c.clear();
    EXPECT_TRUE(c.isEmpty());
}

}  // namespace
