/*
 * Checks an identifier type through its two text forms, its comparisons and its random creation.
 * Both parsers answer the null identifier for a null pointer but differ on bad input: the braced
 * form insists on its full length and reads fixed positions, while the comma form keeps the fields
 * read before the first bad piece. The fields of the shared sample all differ, so one that lands
 * in the wrong place shows up.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frame/nax_id.h"

namespace {

const NaxID kSample(0x0a1b2c3d, 0x0001, 0x00ff, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0);

}  // namespace

TEST(NaxID, TextRoundTrip) {
    EXPECT_STREQ(kSample.toText().c_str(), "{0a1b2c3d-0001-00ff-1234-56789abcdef0}");
    EXPECT_EQ(NaxID::fromText(kSample.toText().c_str()), kSample);
    NaxID random;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(random.createNew());
        EXPECT_EQ(NaxID::fromText(random.toText().c_str()), random);
    }
    EXPECT_EQ(NaxID::fromText("{0A1B2C3D-0001-00FF-1234-56789ABCDEF0}"), kSample);
}

TEST(NaxID, BadTextGivesNull) {
    const std::string good = "{0a1b2c3d-0001-00ff-1234-56789abcdef0}";
    // The braced text has exactly 38 characters: 32 digits, four separators and two braces. One
    // fewer or one more gives the null identifier.
    EXPECT_EQ(NaxID::fromText(good.substr(0, 37).c_str()), NaxID::null());
    EXPECT_EQ(NaxID::fromText((good + "0").c_str()), NaxID::null());
    EXPECT_EQ(NaxID::fromText(nullptr), NaxID::null());
    std::string badFirst = good;
    // A first piece that starts with a non-hex character has no digits to read, so the whole text
    // is refused.
    badFirst[1] = 'g';
    EXPECT_EQ(NaxID::fromText(badFirst.c_str()), NaxID::null());
    // A piece is read up to its first non-hex character: 12zz.... is 0x12.
    const NaxID partial = NaxID::fromText("{12zzzzzz-0001-00ff-1234-56789abcdef0}");
    EXPECT_EQ(partial.data1(), 0x12u);
    EXPECT_EQ(partial.data2(), 0x0001);
    // The separator positions are not checked.
    EXPECT_EQ(NaxID::fromText("(0a1b2c3d_0001_00ff_1234_56789abcdef0)"), kSample);
}

TEST(NaxID, CommaForms) {
    EXPECT_STREQ(NaxID().toCommaText().c_str(),
                 "0x0, 0x0, 0x0, 0x0, 0x0, 0x0, 0x0, 0x0, 0x0, 0x0, 0x0");
    EXPECT_EQ(NaxID::fromCommaText(kSample.toCommaText().c_str()), kSample);
    const NaxID two = NaxID::fromCommaText("0x1, 0x2");
    EXPECT_EQ(two.data1(), 1u);
    EXPECT_EQ(two.data2(), 2);
    EXPECT_EQ(two.data3(), 0);
    // Reading ends at zz, so the 0x3 behind it is not used and data3 stays 0.
    const NaxID stopped = NaxID::fromCommaText("0x1, zz, 0x3");
    EXPECT_EQ(stopped.data1(), 1u);
    EXPECT_EQ(stopped.data2(), 0);
    EXPECT_EQ(stopped.data3(), 0);
    EXPECT_EQ(NaxID::fromCommaText(nullptr), NaxID::null());
    // Pieces are hexadecimal even without the 0x prefix.
    EXPECT_EQ(NaxID::fromCommaText("12345678, 1, 2").data1(), 0x12345678u);
}

TEST(NaxID, ComparisonAccessAndCopies) {
    EXPECT_EQ(kSample.data4(7), 0xf0);
    // Valid indices run from 0 to 7; others answer 0.
    EXPECT_EQ(kSample.data4(8), 0);
    EXPECT_EQ(kSample.data4(-1), 0);
    EXPECT_FALSE(NaxID().isValid());
    EXPECT_TRUE(kSample.isValid());
    EXPECT_EQ(kSample.hash(), 0x0a1b2c3du);
    // Larger in data1 but zero everywhere else, so the first field has to decide. lastByte below
    // differs in its final byte only, so there the comparison must run to the end.
    const NaxID bigger(0x0a1b2c3e, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(kSample < bigger);
    EXPECT_FALSE(bigger < kSample);
    const NaxID lastByte(0x0a1b2c3d, 0x0001, 0x00ff, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde,
                         0xf1);
    EXPECT_TRUE(kSample < lastByte);
    NaxID copy;
    copy = kSample;
    EXPECT_EQ(copy, kSample);
    NaxID other;
    other.copyFrom(kSample);
    EXPECT_EQ(other, kSample);
}

TEST(NaxID, CreateNewIsVersion4AndUnique) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        NaxID id;
        ASSERT_TRUE(id.createNew());
        // A version 4 UUID has 4 in the top four bits of data3 and the bits 10 at the top of the
        // first data4 byte.
        EXPECT_EQ(id.data3() >> 12, 4);
        EXPECT_EQ(id.data4(0) & 0xC0, 0x80);
        seen.insert(id.toText().c_str());
    }
    EXPECT_EQ(seen.size(), 100u);
}
