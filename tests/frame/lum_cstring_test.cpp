/*
 * Specifies the narrow string class through its visible results: ownership, construction,
 * searching, editing, comparison and line reading. A string either borrows foreign text or owns a
 * copy, and having no text at all is a state distinct from holding empty text. Most tests run
 * without a host, where a failed assertion would end the process; the two that provoke an
 * assertion use the host fixture and read its recorded reports.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "frame/lum_cstring.h"
#include "support/host_fixture.h"

namespace {

std::string textOf(const LumCString& s) {
    return s.c_str() ? s.c_str() : "<null>";
}

}  // namespace

TEST(LumCString, BorrowedCopiesBorrowOwnedCopiesOwn) {
    // The test compares addresses, so the text is one named array and not repeated literals.
    static const char literal[] = "literal";
    const LumCString borrowed = LumCString::borrowed(literal);
    {
        LumCString copy(borrowed);
        EXPECT_EQ(copy.c_str(), literal);
        EXPECT_FALSE(copy.isOwned());
    }
    EXPECT_STREQ(literal, "literal");

    const LumCString owned("owned");
    LumCString copy(owned);
    // An owned string is copied into a buffer of its own; otherwise upper-casing the copy would
    // change the original too.
    EXPECT_NE(copy.c_str(), owned.c_str());
    EXPECT_TRUE(copy.isOwned());
    copy.toUpper();
    EXPECT_EQ(textOf(owned), "owned");
    EXPECT_EQ(textOf(copy), "OWNED");

    LumCString edited = LumCString::borrowed(literal);
    edited.reverse();  // makes its own copy first
    EXPECT_EQ(textOf(edited), "laretil");
    EXPECT_STREQ(literal, "literal");
}

TEST(LumCString, Constructors) {
    EXPECT_EQ(textOf(LumCString()), "<null>");
    EXPECT_EQ(textOf(LumCString(static_cast<const char*>(nullptr))), "<null>");
    EXPECT_EQ(textOf(LumCString("abcdef", 3)), "abc");
    EXPECT_EQ(textOf(LumCString("ab", 10)), "ab");
    EXPECT_EQ(textOf(LumCString("ab", -4)), "");  // a negative count counts as 0
    // A null part is skipped in this constructor, whereas in the list given to joined further down
    // it marks the end, so "ignored" is not added.
    EXPECT_EQ(textOf(LumCString("ab", nullptr, "cd")), "abcd");
    // When the parts contribute no characters the result is null, not empty; a count of zero, as
    // above, gives the empty string.
    EXPECT_EQ(textOf(LumCString("", nullptr)), "<null>");
    EXPECT_EQ(textOf(LumCString('x')), "x");
    EXPECT_EQ(textOf(LumCString(-42)), "-42");
    EXPECT_EQ(textOf(LumCString(1.5)), "1.500000");
    EXPECT_EQ(textOf(LumCString(0.25f)), "0.250000");
    EXPECT_EQ(textOf(LumCString::withNumber("Plane ", 3)), "Plane 3");
    EXPECT_EQ(textOf(LumCString::withNumber(nullptr, 3)), "3");  // null text counts as empty
    EXPECT_EQ(textOf(LumCString::joined({"a", "", "bc", nullptr, "ignored"})), "abc");
    std::ostringstream stream;
    stream << "s" << 12;
    EXPECT_EQ(textOf(LumCString(stream)), "s12");
}

TEST(LumCString, SearchTable) {
    const LumCString abc("abc");
    // An empty or null pattern matches at 0 even when the start, here 5, lies past the end; the
    // backward search reports the length instead.
    EXPECT_EQ(abc.find("", 5), 0);
    EXPECT_EQ(abc.find("abcd"), -1);
    EXPECT_EQ(abc.find("c", 1), 2);
    EXPECT_EQ(abc.find("c", 3), -1);
    EXPECT_EQ(abc.find(nullptr, 0), 0);
    EXPECT_EQ(abc.findLast(""), 3);
    EXPECT_EQ(LumCString("abab").findLast("ab"), 2);
    EXPECT_EQ(abc.findLast("x"), -1);
    EXPECT_EQ(abc.findChar('b'), 1);
    // Unlike find, findChar takes a negative start without an assertion; with no handler present,
    // one would end this process.
    EXPECT_EQ(abc.findChar('b', -1), -1);
    EXPECT_EQ(abc.findChar('b', 3), -1);
    EXPECT_EQ(LumCString().findChar('b'), -1);
    EXPECT_EQ(LumCString("abcb").findLastChar('b'), 3);
    EXPECT_EQ(LumCString().findLastChar('b'), -1);
}

class LumCStringAsserts : public HostTest {};

// The handler lets the call return after the report, so both the report and the result of -1 can
// be checked.
TEST_F(LumCStringAsserts, NegativeStartReportsAndFindsNothing) {
    EXPECT_EQ(LumCString("abc").find("b", -1), -1);
    ASSERT_EQ(asserts().count(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "start >= 0");
    EXPECT_EQ(asserts().reports()[0].file, "lumcstring");
    EXPECT_EQ(asserts().reports()[0].line, 532);
}

TEST_F(LumCStringAsserts, UnknownElideModeReportsAndCopies) {
    // The elide test below uses modes 0, 1 and 2. Mode 7 matches none of them, so all eight
    // characters come back despite the limit of 5.
    EXPECT_EQ(textOf(LumCString("abcdefgh").elided(5, 7, 3)), "abcdefgh");
    ASSERT_EQ(asserts().count(), 1u);
    EXPECT_EQ(asserts().reports()[0].line, 723);
}

TEST(LumCString, ReplaceAllDoesNotRescanAndIgnoresEmptyPattern) {
    LumCString s("%1-%1");
    // The search resumes behind the inserted text. Rescanning it would find "%1" again each time
    // and never finish.
    s.replaceAll("%1", "x%1");
    EXPECT_EQ(textOf(s), "x%1-x%1");
    s.replaceAll("", "y");  // an empty pattern leaves the text unchanged (and ends)
    EXPECT_EQ(textOf(s), "x%1-x%1");
    s.replaceAll("x", "x");
    EXPECT_EQ(textOf(s), "x%1-x%1");
    s.replaceAll(nullptr, "q");
    s.replaceAll("x", nullptr);
    EXPECT_EQ(textOf(s), "x%1-x%1");
    s.replaceAll("%1", "");
    EXPECT_EQ(textOf(s), "x-x");
}

// Each argument points into the buffer of the string being changed, so the new text must be
// complete before the old buffer is freed or overwritten.
TEST(LumCString, AssignmentFromOwnTextIsSafe) {
    LumCString s("hello world");
    s = s.c_str() + 6;
    EXPECT_EQ(textOf(s), "world");
    LumCString t("abcdef");
    // The parts are "def" and "abcdef"; both have to be read before t is replaced.
    t.assignJoined({t.c_str() + 3, t.c_str(), nullptr});
    EXPECT_EQ(textOf(t), "defabcdef");
    LumCString u("abcdef");
    u.setText(u.c_str() + 2);
    EXPECT_EQ(textOf(u), "cdef");
    LumCString v("abc");
    v.append(v.c_str());
    EXPECT_EQ(textOf(v), "abcabc");
    LumCString w("aXbX");
    // The replacement is "XbX", so "aXbX" becomes a, XbX, b, XbX. It must keep its old value while
    // the result is built.
    w.replaceAll("X", w.c_str() + 1);  // replacement text from inside the string
    EXPECT_EQ(textOf(w), "aXbXbXbX");
}

TEST(LumCString, PositionsAreClamped) {
    const LumCString abc("abcdef");
    EXPECT_EQ(textOf(abc.mid(2, 2)), "cd");
    EXPECT_EQ(textOf(abc.mid(4, 100)), "ef");
    // The start is clamped to 0 without shortening the count, so two characters are returned.
    EXPECT_EQ(textOf(abc.mid(-3, 2)), "ab");
    EXPECT_EQ(textOf(abc.mid(10, 2)), "");
    EXPECT_EQ(textOf(abc.mid(1, -2)), "");
    LumCString r("abcdef");
    r.replaceAt(1, 2, "XY");  // same length: in place
    EXPECT_EQ(textOf(r), "aXYdef");
    // The count of 100 is cut to the two characters left, "ef". In the last call the start of 99
    // becomes the length, which turns the replacement into an append.
    r.replaceAt(4, 100, "!");
    EXPECT_EQ(textOf(r), "aXYd!");
    r.replaceAt(-5, 1, "<");
    EXPECT_EQ(textOf(r), "<XYd!");
    r.replaceAt(99, 1, ">");
    EXPECT_EQ(textOf(r), "<XYd!>");
    EXPECT_EQ(textOf(LumCString("abc").elided(-1, 0, 3)), "");
}

TEST(LumCString, TrimSimplifyElide) {
    EXPECT_EQ(textOf(LumCString("  a b \t\n").trimmed()), "a b");
    EXPECT_EQ(textOf(LumCString("   ").trimmed()), "");
    EXPECT_EQ(textOf(LumCString().trimmed()), "<null>");
    // Runs of white space become a single fill character, with none kept at either end. A fill
    // character already at the end of the text is dropped too, as the next line shows.
    EXPECT_EQ(textOf(LumCString("  a  b  ").simplified('_')), "a_b");
    EXPECT_EQ(textOf(LumCString("a_").simplified('_')), "a");
    EXPECT_EQ(textOf(LumCString(" x\t\ty ").simplified(' ')), "x y");
    // The modes put the dots at the end (0), the start (1) or the middle (2). With n = 5 and three
    // dots, two characters remain, one on each side in mode 2. With n = 2 the dots themselves are
    // cut to two, and text that fits is left unchanged.
    const struct {
        const char* in;
        int n, mode, dots;
        const char* out;
    } elide[] = {{"abcdefgh", 5, 2, 3, "a...h"}, {"abcdefgh", 2, 0, 3, ".."},
                 {"abc", 10, 0, 3, "abc"},       {"abcdefgh", 5, 0, 3, "ab..."},
                 {"abcdefgh", 5, 1, 3, "...gh"}, {"abcdefgh", 6, 2, 2, "ab..gh"}};
    for (const auto& c : elide)
        EXPECT_EQ(textOf(LumCString(c.in).elided(c.n, c.mode, c.dots)), c.out)
            << c.in << " " << c.n;
}

TEST(LumCString, AppendAndCaseAndReplaceChar) {
    LumCString s;
    // Appending works on a string without text, and appending null changes nothing.
    s.append("ab");
    s.append('c');
    s.append(static_cast<const char*>(nullptr));
    EXPECT_EQ(textOf(s), "abc");
    s.replaceChar('b', 'B');
    EXPECT_EQ(textOf(s), "aBc");
    s.toLower();
    EXPECT_EQ(textOf(s), "abc");
    EXPECT_EQ(textOf(s.plus("d")), "abcd");
    // The missing "d" shows that plus returned a new string and left s as it was.
    EXPECT_EQ(textOf(s.plus('!')), "abc!");
    s.clear();
    EXPECT_EQ(textOf(s), "<null>");
    // Taking ownership of a string without text must not turn it into an empty one.
    s.makeOwned();
    EXPECT_EQ(textOf(s), "<null>");
}

TEST(LumCString, ComparisonAndHash) {
    EXPECT_EQ(LumCString().hash(), 0u);
    EXPECT_EQ(LumCString("").hash(), 5381u);
    // The hash starts at 5381 and for each byte multiplies by 33 and adds it: "a" gives 177573 +
    // 97 = 177670. A null string hashes to 0, so it differs from the empty one.
    EXPECT_EQ(LumCString("a").hash(), 5381u * 33u + 'a');
    // A byte of 0x80 or above enters as a negative value.
    EXPECT_EQ(LumCString("\x80").hash(), 5381u * 33u - 128u);
    EXPECT_EQ(lumStrHash("abc"), LumCString("abc").hash());

    EXPECT_EQ(LumCString().compare(LumCString()), 0);
    // Null sorts before any text and equals only null; the operators below follow the same order.
    EXPECT_EQ(LumCString().compare(LumCString("a")), -1);
    EXPECT_EQ(LumCString("a").compare(LumCString()), 1);
    EXPECT_EQ(LumCString("\x80").compare(LumCString("a")), 1);  // unsigned bytes
    EXPECT_EQ(LumCString("ab").compare(LumCString("ac")), -1);

    EXPECT_TRUE(LumCString() == static_cast<const char*>(nullptr));
    EXPECT_FALSE(LumCString("a") == static_cast<const char*>(nullptr));
    EXPECT_FALSE(LumCString() == "a");
    EXPECT_TRUE(LumCString("a") == "a");
    EXPECT_FALSE(LumCString("a") <= static_cast<const char*>(nullptr));
    EXPECT_TRUE(LumCString() <= static_cast<const char*>(nullptr));
    EXPECT_TRUE(LumCString() <= "x");
    EXPECT_TRUE(LumCString("a") <= "a");
    EXPECT_FALSE(LumCString("a") < static_cast<const char*>(nullptr));
    EXPECT_TRUE(LumCString() < "a");
    EXPECT_TRUE(LumCString("a") < "b");
    EXPECT_EQ(LumCString("42x").toInt(), 42);
    EXPECT_EQ(LumCString().toInt(), 0);
    EXPECT_DOUBLE_EQ(LumCString("2.5").toDouble(), 2.5);
}

// The text is compared with the parts as if they were joined, and empty parts add nothing.
TEST(LumCString, CompareParts) {
    EXPECT_EQ(lumCompareParts("abcdef", {"abc", "", "def", nullptr}), 0);
    EXPECT_EQ(lumCompareParts("abcdefg", {"abc", "def"}), 1);
    EXPECT_EQ(lumCompareParts("abc", {"abc", "d"}), -1);
    EXPECT_EQ(lumCompareParts("abd", {"ab", "c"}), 1);
    // Here 0x80 counts as -128 and sorts below "a", the opposite of compare, where it counts as
    // 128. The two orders must not be mixed in one sorted sequence.
    EXPECT_EQ(lumCompareParts("\x80", {"a"}), -1);  // signed bytes
    // The count limits the comparison to two characters, so neither "X" nor "c" matters.
    EXPECT_EQ(lumCompareParts("abX", 2, {"ab", "c"}), 0);
    EXPECT_EQ(lumCompareParts("ac", 2, {"ab"}), 1);
}

TEST(LumCString, ReadLineKeepsALastLineWithoutNewline) {
    std::istringstream in("first\nsecond");
    LumCString line;
    ASSERT_TRUE(line.readLine(in));
    EXPECT_EQ(textOf(line), "first");
    ASSERT_TRUE(line.readLine(in));
    EXPECT_EQ(textOf(line), "second");
    EXPECT_FALSE(line.readLine(in));
    // A failed read clears the string, so the previous line cannot be mistaken for a new one.
    EXPECT_EQ(textOf(line), "<null>");

    std::istringstream empty("");
    EXPECT_FALSE(line.readLine(empty));
    std::istringstream blank("\n");
    // A blank line is a successful read of empty text, which differs from the null left at the end
    // of input.
    ASSERT_TRUE(line.readLine(blank));
    EXPECT_EQ(textOf(line), "");

    // A line of 4095 characters still fits, while one of 5000 makes the read fail instead of
    // returning a shortened line.
    std::istringstream tooLong(std::string(5000, 'x') + "\n");
    EXPECT_FALSE(line.readLine(tooLong));
    std::istringstream longest(std::string(4095, 'y') + "\n");
    ASSERT_TRUE(line.readLine(longest));
    EXPECT_EQ(line.length(), 4095);
}

TEST(LumCString, StreamsItsText) {
    std::ostringstream out;
    // A string without text writes nothing; passing its null pointer on to the stream would be
    // undefined.
    out << LumCString("a") << LumCString() << LumCString::borrowed("b");
    EXPECT_EQ(out.str(), "ab");
}
