#include "frame/format_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/lum_cstring.h"
#include "frame/lum_wstring.h"
#include "support/wide_text.h"

namespace {

TEST(FormatMessage, SeparateArguments) {
    struct Case {
        LumWString result;
        const char* expected;
    };
    const Case cases[] = {
        {formatMessage("Plane %1", "3"), "Plane 3"},
        {formatMessage("%1%1", "z"), "zz"},              // every occurrence
        {formatMessage("%1-%2", "a", "x%1"), "a-xa"},    // "%2" first, then "%1"
        {formatMessage("%2-%1", "%2", "b"), "b-%2"},     // "%1" last: not rescanned
        {formatMessage("%1 %2", "a", nullptr), "a %2"},  // a null argument leaves it
        {formatMessage("%1 %2 %3", "a", "b", "c"), "a b c"},
        {formatMessage("%4%3%2%1", "a", "b", "c", "d"), "dcba"},
        {formatMessage("%5%1", "a", "b", "c", "d", "e"), "ea"},
        {formatMessage("%6%5%4%3%2%1", "a", "b", "c", "d", "e", "f"), "fedcba"},
        {formatMessage("\xE9 %1", "\xFC"), "\xC3\xA9 \xC3\xBC"},  // widened byte by byte
        {formatMessage("100%", "a"), "100%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(c.result), c.expected) << c.expected;
}

TEST(FormatMessage, CountedItemsInAscendingOrder) {
    std::vector<LumCString> items;
    for (char c = 'a'; c <= 'k'; ++c)
        items.emplace_back(c);  // "%1" = a .. "%11" = k
    struct Case {
        const char* message;
        int count;
        const char* expected;
    };
    const Case cases[] = {
        {"%1 %10 %11", 11, "a j k"},                     // "%1" does not match the start of "%10"
        {"%11%1%10", 11, "kaj"},     {"%10", 1, "%10"},  // number 10 without a tenth item stays
        {"%1 %1", 1, "a a"},         {"%2", 0, "%2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(formatMessage(c.message, c.count, items.data())), c.expected) << c.message;

    // "%1" first: an item that brings "%2" is filled by item 2; an item
    // without text leaves its placeholder.
    const LumCString chained[] = {LumCString("%2"), LumCString("b")};
    EXPECT_EQ(utf8(formatMessage("<%1>", 2, chained)), "<b>");
    const LumCString withEmpty[] = {LumCString(), LumCString("b")};
    EXPECT_EQ(utf8(formatMessage("%1 %2", 2, withEmpty)), "%1 b");
}

}  // namespace
