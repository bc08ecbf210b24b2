#include "frame/translate_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/lum_wstring.h"
#include "support/host_fixture.h"
#include "support/wide_text.h"

namespace {

// Translates through the fixed-count overload of the argument count; a
// missing optional is a null argument pointer.
LumWString translateWith(const char* message, const std::vector<std::optional<LumWString>>& args) {
    std::vector<const LumWString*> p;
    for (const auto& a : args)
        p.push_back(a ? &*a : nullptr);
    LumWString out(u"stale output");
    switch (p.size()) {
        case 0:
            return translateMessage(out, message);
        case 1:
            return translateMessage(out, message, p[0]);
        case 2:
            return translateMessage(out, message, p[0], p[1]);
        case 3:
            return translateMessage(out, message, p[0], p[1], p[2]);
        case 4:
            return translateMessage(out, message, p[0], p[1], p[2], p[3]);
        case 5:
            return translateMessage(out, message, p[0], p[1], p[2], p[3], p[4]);
        default:
            return translateMessage(out, message, p[0], p[1], p[2], p[3], p[4], p[5]);
    }
}

// Without a translator service the module's own translator fills the
// placeholders of the English message.
class TranslateMessageTest : public HostTest {};

TEST_F(TranslateMessageTest, FixedCountPlaceholderTable) {
    struct Case {
        const char* message;
        std::vector<std::optional<LumWString>> args;
        const char* expected;
    };
    const Case cases[] = {
        {"Plane %1", {LumWString(3)}, "Plane 3"},
        {"No arguments at all", {}, "No arguments at all"},
        {"Targets %1", {std::nullopt}, "Targets "},   // null argument pointer
        {"%2 of %1", {LumWString("a")}, " of a"},     // missing argument disappears
        {"100%", {LumWString("a")}, "100%"},          // a trailing percent sign stays
        {"%%1", {LumWString("a")}, "%%1"},            // the second '%' is skipped with the first
        {"50%x %1", {LumWString("a")}, "50%x a"},     // other units after '%' stay
        {"%10", {LumWString("a")}, "a0"},             // "%1" followed by the digit 0
        {"[%:]", {LumWString("a")}, "[]"},            // the tenth: no fixed slot fills it
        {"%1 and %1", {LumWString("x")}, "x and x"},  // every occurrence
        {"%2%1%2%1", {LumWString("ab"), LumWString("c")}, "cabcab"},
        {"%1 %2", {LumWString("%2"), LumWString("y")}, "%2 y"},  // arguments are not rescanned
        {"%6%5%4%3%2%1",
         {LumWString("a"), LumWString("b"), LumWString("c"), LumWString("d"), LumWString("e"),
          LumWString("f")},
         "fedcba"},
        {"%3-%4-%5",
         {LumWString("1"), LumWString("2"), LumWString("3"), LumWString("4"), LumWString("5")},
         "3-4-5"},
        {"\xE9t\xE9 %1", {LumWString("x")}, "\xC3\xA9t\xC3\xA9 x"},  // widened byte by byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(translateWith(c.message, c.args)), c.expected) << c.message;
}

TEST_F(TranslateMessageTest, ArrayFormUsesDecimalPlaceholders) {
    std::vector<LumWString> items;
    for (char c = 'a'; c <= 'k'; ++c)
        items.emplace_back(c);  // eleven items, "%1" = a .. "%11" = k
    struct Case {
        const char* message;
        int count;
        const char* expected;
    };
    const Case cases[] = {
        {"%1 %10 %11", 11, "a j k"},                     // "%1" does not match the start of "%10"
        {"%10 %1", 11, "j a"},       {"%10", 1, "%10"},  // number 10 without a tenth item stays
        {"%1 %1", 2, "a %1"},                            // the first occurrence of each number
        {"[%:] %1", 11, "[%:] a"},                       // the colon is no decimal placeholder
        {"Plane %1", 0, "Plane %1"}, {"100%", 1, "100%"},
    };
    for (const Case& c : cases) {
        LumWString out;
        EXPECT_EQ(utf8(translateMessage(out, c.message, c.count, items.data())), c.expected)
            << c.message;
        EXPECT_EQ(utf8(out), c.expected);
    }
    // An item that brings the next placeholder is filled in turn.
    const LumWString chained[] = {LumWString("%2"), LumWString("b")};
    LumWString out;
    EXPECT_EQ(utf8(translateMessage(out, "<%1>", 2, chained)), "<b>");
}

TEST_F(TranslateMessageTest, TheOutputMayBeAnArgument) {
    LumWString out("a");
    translateMessage(out, "<%1|%1>", &out);
    EXPECT_EQ(utf8(out), "<a|a>");
    LumWString items[] = {LumWString("b")};
    translateMessage(items[0], "(%1)", 1, items);
    EXPECT_EQ(utf8(items[0]), "(b)");
}

TEST(SubstituteArgs, ReplacesEveryOccurrenceWithinNewBuffer) {
    // Many repeats of a long argument: the result is far larger than the
    // text's own buffer (an overrun shows under the address sanitizer).
    const LumWString longArgument(std::string(300, 'z').c_str());
    LumWString text("%1%1%1%1%1%1%1%1 %2");
    const LumWString* args[] = {&longArgument, nullptr};
    text.substituteArgs(args, 2);
    EXPECT_EQ(std::string(text.utf8()), std::string(2400, 'z') + " ");

    // A borrowed text is left as it is; an argument list shorter than the
    // placeholder numbers empties the rest.
    const char16_t* literal = u"%1";
    LumWString borrowed(literal);
    borrowed.substituteArgs(args, 2);
    EXPECT_EQ(borrowed.data(), literal);
    LumWString shortList("%1%2%3");
    shortList.substituteArgs(args, 1);
    EXPECT_EQ(std::string(shortList.utf8()), std::string(300, 'z'));
}

TEST(SubstituteArg, ReplacesOnlyTheExactNumber) {
    const LumWString x("x");
    struct Case {
        const char* text;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"%1", 1, "x"},   {"%10 %1", 1, "%10 x"}, {"%10", 10, "x"},   {"%100", 10, "%100"},
        {"%12", 12, "x"}, {"a%", 1, "a%"},        {"%1%1", 1, "x%1"}, {"%1", 0, "%1"},
        {"%1", -1, "%1"}, {"%2", 1, "%2"},
    };
    for (const Case& c : cases) {
        LumWString text(c.text);
        text.substituteArg(c.n, x);
        EXPECT_EQ(std::string(text.utf8()), c.expected) << c.text << " / " << c.n;
    }
}

}  // namespace
