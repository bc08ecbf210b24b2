/*
 * Checks a 32-bit word that packs a type above an 8-bit version, and how it is written, read and
 * compared. Words go through a BinMemoryOutput into a BinMemoryInput. Reading into an existing
 * BinMagic accepts any version of its type, while constructing one from an input asserts the exact
 * word.
 */
#include "data/io/bin_magic.h"

#include <gtest/gtest.h>

#include <sstream>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "support/host_fixture.h"

namespace {

TEST(BinMagicTest, WordHoldsTypeAndVersion) {
    BinMagic magic;
    EXPECT_EQ(magic.word(), -1);
    magic.set(0x10004, 0);
    // The type is shifted up by 8 bits and the version fills the low byte: 0x10004 with 0 gives
    // 0x01000400.
    EXPECT_EQ(magic.word(), 0x01000400);
    EXPECT_EQ(magic.type(), 0x10004);
    EXPECT_EQ(magic.version(), 0);
    magic.set(0xB1C51, 3);
    EXPECT_EQ(magic.word(), 0x0B1C5103);
    EXPECT_EQ(magic.version(), 3);
    // Type -1 clears the whole word, so the version 7 is dropped.
    magic.set(-1, 7);
    EXPECT_EQ(magic.word(), -1);
    EXPECT_EQ(magic.type(), -1);
    EXPECT_EQ(magic.version(), -1);
    std::ostringstream text;
    text << BinMagic(0x0B1C5103);
    EXPECT_EQ(text.str(), "728145 3");
}

TEST(BinMagicTest, ReadAcceptsAnotherVersionOfTheSameType) {
    BinMemoryOutput out;
    ASSERT_TRUE(BinMagic(0x74BB401).write(out));
    ASSERT_TRUE(BinMagic(0x74BC400).write(out));
    BinMemoryInput in(out.data(), out.size());

    BinMagic magic(0x74BB400);
    EXPECT_TRUE(magic.read(in));
    EXPECT_EQ(magic.word(), 0x74BB401);
    // The types 0x74BB4 and 0x74BC4 differ. The word read is stored anyway, so the old one is
    // lost.
    EXPECT_FALSE(magic.read(in));  // another type
    EXPECT_EQ(magic.word(), 0x74BC400);
}

TEST(BinMagicTest, ReadFailsAtTheEndEvenForTypeZero) {
    BinMemoryInput in(nullptr, 0);
    BinMagic magic(0x00000005);  // type 0: a failed read stores 0, also type 0
    EXPECT_FALSE(magic.read(in));
    EXPECT_EQ(magic.word(), 0);
}

class BinMagicAssertTest : public HostTest {};

TEST_F(BinMagicAssertTest, ExpectedWordIsAsserted) {
    BinMemoryOutput out;
    ASSERT_TRUE(BinMagic(0x1234500).write(out));
    ASSERT_TRUE(BinMagic(0x1234500).write(out));
    BinMemoryInput in(out.data(), out.size());

    BinMagic good(in, 0x1234500);
    EXPECT_EQ(good.word(), 0x1234500);
    EXPECT_EQ(asserts().count(), 0u);

    // Only the version differs, which read() would accept, but here the full words are compared.
    // The object still keeps the word it found.
    BinMagic wrong(in, 0x1234501);
    EXPECT_EQ(wrong.word(), 0x1234500);
    ASSERT_EQ(asserts().count(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "magic_ == magic");
    EXPECT_EQ(asserts().reports()[0].file, "binio");
    EXPECT_EQ(asserts().reports()[0].line, 494);

    BinMagic missing(in, 0x1234500);  // nothing left: the word reads as 0
    EXPECT_EQ(missing.word(), 0);
    EXPECT_EQ(asserts().count(), 2u);
}

}  // namespace
