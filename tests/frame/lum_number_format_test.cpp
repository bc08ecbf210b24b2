/*
 * Checks how a number spec and its two flags turn doubles and integers into wide text. Doubles go
 * through format directly, integers through the LumWString constructor that takes a format, and
 * u16 makes both comparable with literals. A text that is not a number spec is ignored, so the
 * value comes out in its default form.
 */
#include "frame/lum_number_format.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/lum_wstring.h"
#include "support/wide_text.h"

namespace {

TEST(LumNumberFormat, Doubles) {
    // With the first flag alone the results match printf's %g, so 2.5 stays short; with both flags
    // they match %e, so ".2" gives two decimals and 1.23e+04.
    const struct {
        LumNumberFormat format;
        double value;
        std::u16string expected;
    } cases[] = {
        {LumNumberFormat("08.3"), 3.14159, u"0003.142"},
        {LumNumberFormat(".2", true, true), 12345.678, u"1.23e+04"},
        {LumNumberFormat(".3", true, false), 0.000012345, u"1.23e-05"},
        {LumNumberFormat(".3", true, false), 2.5, u"2.5"},
        {LumNumberFormat(), -0.5, u"-0.500000"},
        {LumNumberFormat("+.1"), 2.0, u"+2.0"},
        {LumNumberFormat("s%n"), 1.0, u"1.000000"},  // not a number spec: ignored
        {LumNumberFormat("*"), 1.0, u"1.000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(u16(c.format.format(c.value)), c.expected) << c.format.spec();
}

TEST(LumNumberFormat, LongTextsGrowTheBuffer) {
    // Width 60 pads the four characters of 1.00 with 56 blanks, and 1e300 without decimals has 301
    // digits.
    const LumWString text = LumNumberFormat("60.2").format(1.0);
    EXPECT_EQ(text.length(), 60);
    EXPECT_EQ(LumNumberFormat(".0").format(1e300).length(), 301);
}

TEST(LumNumberFormat, Integers) {
    EXPECT_EQ(u16(LumWString(42, LumNumberFormat("5"))), u"   42");
    EXPECT_EQ(u16(LumWString(42L, LumNumberFormat("-6"))), u"42    ");
    EXPECT_EQ(u16(LumWString(42LL, LumNumberFormat("+"))), u"+42");
    EXPECT_EQ(u16(LumWString(-7, LumNumberFormat("03"))), u"-07");
    EXPECT_EQ(u16(LumWString(7, LumNumberFormat("%s"))), u"7");
}

TEST(LumNumberFormat, CopiesKeepTheirOwnSpec) {
    LumNumberFormat a("5.1", true, true);
    LumNumberFormat b(a);
    // Giving a new value to a must leave b with its own spec and both flags.
    a = LumNumberFormat("3");
    EXPECT_STREQ(b.spec(), "5.1");
    EXPECT_TRUE(b.scientific());
    EXPECT_TRUE(b.exponent());
    EXPECT_STREQ(a.spec(), "3");
    EXPECT_FALSE(a.scientific());
    EXPECT_TRUE(lumIsNumberSpec("-+ #012.34"));
    EXPECT_FALSE(lumIsNumberSpec("1.2.3"));
    EXPECT_FALSE(lumIsNumberSpec(nullptr));
}

}  // namespace
