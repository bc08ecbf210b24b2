/*
 * Pins down the behaviour of a wide string: who owns its characters, and how it is narrowed,
 * encoded, parsed, edited, sliced, searched and packed into counted lists. Most tests run without
 * a host string service and so fix the built-in fallbacks. The last group registers, replaces and
 * removes such a service and shows the same calls giving its answers instead. A text may be
 * borrowed from a literal or held in a buffer of its own, and an edit has to work on a private
 * buffer so that the literal stays intact.
 */
#include "frame/lum_wstring.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>

#include "data/arrays/value_array.h"
#include "frame/lum_cstring.h"
#include "frame/query_context.h"
#include "host/services/stand_in_str_support.h"
#include "support/host_fixture.h"
#include "support/wide_text.h"

namespace {

// ---- construction, ownership, narrow forms ----------------------------------

TEST(LumWString, BorrowedAndOwnedCopies) {
    // Equal addresses are the proof of borrowing: the string points at the literal itself, so the
    // characters have to outlive it and its copies.
    const char16_t* literal = u"abc";
    LumWString borrowed(literal);
    EXPECT_EQ(borrowed.data(), literal);
    EXPECT_FALSE(borrowed.isOwned());
    LumWString copy(borrowed);
    EXPECT_EQ(copy.data(), literal);  // copies of a borrowed text borrow too

    LumWString owned = LumWString::copyOf(u"abc");
    EXPECT_TRUE(owned.isOwned());
    // Three letters and the terminator take 4 x 2 = 8 bytes, the least the capacity may report.
    EXPECT_GE(owned.capacity(), 8);
    // Copying an owned text makes a second buffer, so the write at index 0 of the copy leaves the
    // source as abc.
    LumWString ownedCopy(owned);
    EXPECT_NE(ownedCopy.data(), owned.data());
    ownedCopy.setCharAt(0, u'x');
    EXPECT_EQ(u16(owned), u"abc");

    // Assignment follows the copy constructor: a borrowed source passes on its address, an owned
    // one is duplicated.
    LumWString assigned;
    assigned = borrowed;
    EXPECT_EQ(assigned.data(), literal);
    assigned = owned;
    EXPECT_NE(assigned.data(), owned.data());
    EXPECT_TRUE(assigned.equals(owned));
}

TEST(LumWString, NullAndEmpty) {
    LumWString null;
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(null.isEmpty());
    EXPECT_EQ(null.length(), 0);
    // text() gives a readable terminator even for a null string, so index 0 can be read without a
    // check.
    EXPECT_EQ(null.text()[0], 0);
    EXPECT_TRUE(null.equals(LumWString(u"")));
    EXPECT_TRUE(LumWString::empty().isEmpty());
    EXPECT_EQ(u16(LumWString::space()), u" ");
    // empty() hands out one shared object, as the equal addresses show.
    EXPECT_EQ(&LumWString::empty(), &LumWString::empty());
}

TEST(LumWString, WideningIsByteByByte) {
    // The literal is split because a hex escape takes in all hex digits that follow, and the B
    // would become part of it.
    EXPECT_EQ(u16(LumWString("A\xE9"
                             "B")),
              std::u16string(u"A\u00E9B"));
    // The byte is widened without sign extension: 0xE9 becomes U+00E9, not 0xFFE9, even where char
    // is signed.
    EXPECT_EQ(u16(LumWString('\xE9')), std::u16string(u"\u00E9"));
    EXPECT_EQ(u16(LumWString(LumCString("xy"))), u"xy");
    EXPECT_TRUE(LumWString(static_cast<const char*>(nullptr)).isNull());
    LumWString s;
    s = "\xFF";
    EXPECT_EQ(s.charAt(0), 0xFF);
}

TEST(LumWString, NarrowingWithoutTheServiceKeepsAscii) {
    const LumWString s(u"A\u00E9B\u20AC");
    // The fallback drops what is not ASCII and puts no mark in its place, so four code units
    // become two bytes.
    EXPECT_STREQ(s.narrow(), "AB");
    std::ostringstream out;
    out << s;
    EXPECT_EQ(out.str(), "AB");
    // A borrowed twin is answered as it is, and dropped when the text changes.
    LumWString twin(u"caf\u00E9", "caf\xE9");
    EXPECT_STREQ(twin.narrow(), "caf\xE9");
    LumWString carried(twin);
    EXPECT_STREQ(carried.narrow(), "caf\xE9");
    // After the append the narrow form is built from the wide text again, which is why the 0xE9
    // byte that the twin supplied is gone.
    twin.append(u'!');
    EXPECT_STREQ(twin.narrow(), "caf!");
}

// ---- UTF-8 -------------------------------------------------------------------

TEST(LumWString, Utf8Encoding) {
    // U+20AC shows the bit split: 0010, 000010 and 101100 behind their prefixes give E2 82 AC.
    // Surrogates in the wrong order are not a pair, so each half is encoded on its own.
    const struct {
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {u"A", "A"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},                    // a pair is one 4-byte sequence
        {std::u16string(1, char16_t(0xD83D)), "\xED\xA0\xBD"},  // a lone half: three bytes
        {std::u16string({char16_t(0xDE00), char16_t(0xD83D)}), "\xED\xB8\x80\xED\xA0\xBD"},
        {u"", ""},
    };
    for (const auto& c : cases) {
        const LumWString s = LumWString::copyOf(c.text.c_str());
        EXPECT_EQ(std::string(s.utf8()), c.bytes);
    }
}

TEST(LumWString, Utf8Decoding) {
    // Malformed sequences give an empty text here, with no replacement character. The stray
    // continuation byte is the exception: 0xA9 & 0x7F = 0x29, which is the closing parenthesis.
    const struct {
        const char* bytes;
        std::u16string text;
    } cases[] = {
        {"\xC3\xA9", u"\u00E9"},
        {"a\xE2\x82\xAC"
         "b",
         u"a\u20ACb"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"\xA9x", u")x"},               // a stray continuation byte: its low seven bits
        {"\xC0\x80", u""},              // overlong
        {"\xE0\x80\xAF", u""},          // overlong
        {"\xF0\x8F\xBF\xBF", u""},      // overlong
        {"\xF4\x90\x80\x80", u""},      // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", u""},  // five bytes
        {"\xE2", u""},                  // cut by the terminator
        {"\xE2\x82", u""},
        {"\xE2"
         "A\xAC",
         u""},  // a continuation that is not 10xxxxxx
        {"\xC3\xC3", u""},
        {"", u""},
    };
    for (const auto& c : cases) {
        const LumWString s = LumWString::fromUtf8(c.bytes);
        EXPECT_EQ(u16(s), c.text) << c.bytes;
    }
    EXPECT_TRUE(LumWString::fromUtf8(nullptr).isEmpty());
    // Round trip.
    const LumWString text(u"na\u00EFve \u20AC \U0001F600 \u4E2D");
    // The text mixes sequences of one, two, three and four bytes, so each length passes through
    // both encoder and decoder.
    EXPECT_TRUE(LumWString::fromUtf8(text.utf8()).equals(text));
}

// ---- numbers -------------------------------------------------------------------

TEST(LumWString, NumberTexts) {
    EXPECT_EQ(u16(LumWString(-42)), u"-42");
    // 4000000000 is above 2147483647, the largest 32-bit int, so it comes out right only if the
    // unsigned type is kept.
    EXPECT_EQ(u16(LumWString(4000000000u)), u"4000000000");
    EXPECT_EQ(u16(LumWString(-9000000000000000LL)), u"-9000000000000000");
    EXPECT_EQ(u16(LumWString(1e10)), u"10000000000.000000");  // not above 1e10: "%f"
    EXPECT_EQ(u16(LumWString(1.5e10)), u"1.500000e+10");
    // The switch to the exponent form goes by magnitude, so a large negative value takes it too.
    EXPECT_EQ(u16(LumWString(-2e10)), u"-2.000000e+10");
    EXPECT_EQ(u16(LumWString(0.25)), u"0.250000");
}

TEST(LumWString, NumbersIgnoreTheProcessLocale) {
    const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"};
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the loop changes the locale.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* name : locales) {
        // A locale that is not installed makes setlocale return null and is skipped, so what gets
        // checked depends on the system.
        if (!std::setlocale(LC_ALL, name)) continue;
        // German and French use a decimal comma, which would show up here as 0,500000 and below as
        // a parse that stops at 2.
        EXPECT_EQ(u16(LumWString(0.5)), u"0.500000") << name;
        EXPECT_DOUBLE_EQ(LumWString(u"2.5").toDouble(), 2.5) << name;
    }
    // The locale belongs to the whole process; without this line later tests would run under the
    // last one set.
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(LumWString, ParsingNumbersWithoutTheService) {
    EXPECT_DOUBLE_EQ(LumWString(u"3.75").toDouble(), 3.75);
    // The fraction is cut off toward zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(LumWString(u"-2.9").toInt(), -2);
    EXPECT_EQ(LumWString(u"  12abc").toInt(), 12);
    EXPECT_EQ(LumWString(u"abc").toInt(), 0);
    EXPECT_EQ(LumWString().toDouble(), 0.0);
    // Values beyond the range of int are clamped to its limits, since C++ leaves the direct
    // conversion of such a double undefined. NaN has no nearest limit and gives 0.
    EXPECT_EQ(LumWString(u"1e300").toInt(), 2147483647);
    // The minimum is written as a subtraction because 2147483648 does not fit in an int literal.
    EXPECT_EQ(LumWString(u"-1e300").toInt(), -2147483647 - 1);
    EXPECT_EQ(LumWString(u"nan").toInt(), 0);
}

// ---- editing -------------------------------------------------------------------

TEST(LumWString, SourcesInsideTheOwnBufferAreCopiedFirst) {
    LumWString s = LumWString::copyOf(u"hello world");
    // The source lies at index 6 of the string's own buffer, so it must be saved before that
    // buffer is reused or freed. The count -1 takes everything up to the terminator.
    s.assign(s.text() + 6, -1);
    EXPECT_EQ(u16(s), u"world");
    // A count of 0 asks for borrowing, not for zero characters, as the full result shows.
    s.assign(s.text() + 1, 0);  // borrowing its own buffer would dangle: copied
    EXPECT_EQ(u16(s), u"orld");
    EXPECT_TRUE(s.isOwned());
    s.setText(s.text() + 2);
    EXPECT_EQ(u16(s), u"ld");
    s.assign(s.text(), -7);  // a count below -1 counts as -1
    EXPECT_EQ(u16(s), u"ld");
    s.assign(u"abcdef", 3);
    EXPECT_EQ(u16(s), u"abc");
    s = s.narrow();  // from its own narrow form
    EXPECT_EQ(u16(s), u"abc");
    // A null source outweighs the count: the 5 is ignored and the string becomes null.
    s.assign(nullptr, 5);
    EXPECT_TRUE(s.isNull());
}

TEST(LumWString, Appending) {
    LumWString s(u"ab");
    s.append(LumWString(u"cd"));
    EXPECT_EQ(u16(s), u"abcd");
    // The source grows along with the target, so its length of 4 has to be fixed beforehand: 4 + 4
    // = 8 code units.
    s.append(s);
    EXPECT_EQ(u16(s), u"abcdabcd");
    s.append(u'!');
    // The second argument is an index that picks a single code unit, not a length: index 1 of xyz
    // adds y.
    s.append(LumWString(u"xyz"), 1);
    s.append(LumWString(u"xyz"), 3);  // outside: nothing
    s.append(LumWString(u"xyz"), -1);
    EXPECT_EQ(u16(s), u"abcdabcd!y");

    LumWString grown = LumWString::copyOf(u"ab");  // 6 bytes asked, 8 given by the pool
    // Rounding 6 bytes up to 8 leaves room for exactly one more code unit, so the address has to
    // stay the same after the next append.
    const char16_t* buffer = grown.data();
    grown.append(u'c');  // fits: grown in place
    EXPECT_EQ(grown.data(), buffer);
}

TEST(LumWString, PositionsAreClampedToTheText) {
    LumWString s(u"abcdef");
    // Only two code units follow index 4, so the count of 100 is cut to 2.
    s.remove(4, 100);
    EXPECT_EQ(u16(s), u"abcd");
    // A negative start moves to 0 while the count stays whole, so one code unit goes rather than
    // none.
    s.remove(-3, 1);
    EXPECT_EQ(u16(s), u"bcd");
    s.remove(10, 2);
    EXPECT_EQ(u16(s), u"bcd");
    // Writes at 5 and -1 fall outside the three code units and are ignored; reads outside answer 0
    // further down.
    s.setCharAt(5, u'x');
    s.setCharAt(-1, u'x');
    s.setCharAt(1, u'X');
    EXPECT_EQ(u16(s), u"bXd");
    EXPECT_EQ(s.charAt(3), 0);
    EXPECT_EQ(s.charAt(-1), 0);
    s.truncate(2);
    EXPECT_EQ(u16(s), u"bX");
    // A negative length leaves the text as it is instead of emptying it.
    s.truncate(-1);
    EXPECT_EQ(u16(s), u"bX");

    const LumWString literal(u"fixed");
    LumWString edited(literal);
    edited.setCharAt(0, u'F');  // a borrowed text is copied before it is written
    EXPECT_EQ(u16(literal), u"fixed");
    EXPECT_EQ(u16(edited), u"Fixed");
}

TEST(LumWString, Slicing) {
    const LumWString s(u"abcdef");
    // Negative arguments differ by method: left(-1) keeps all, right(-1) gives nothing, and
    // mid(-2, 3) starts at 0 with its full count. The end given to replace is exclusive, so 1 to 3
    // removes b and c; an end before the start removes nothing and inserts at the start.
    const struct {
        const char* what;
        // For elided the second argument places the dots: 0 at the end, 1 at the front, 2 in the
        // middle. The dots count toward the limit, so 5 - 3 = 2 letters remain, one on each side
        // in the middle form; a limit of 2 leaves room for two dots only.
        LumWString result;
        std::u16string expected;
    } cases[] = {
        {"left 2", s.left(2), u"ab"},
        {"left -1 keeps all", s.left(-1), u"abcdef"},
        {"left 10", s.left(10), u"abcdef"},
        {"mid 2,3", s.mid(2, 3), u"cde"},
        {"mid 4,10", s.mid(4, 10), u"ef"},
        {"mid beyond the end", s.mid(9, 2), u""},
        {"mid negative start", s.mid(-2, 3), u"abc"},
        {"mid count 0", s.mid(1, 0), u""},
        {"right 2", s.right(2), u"ef"},
        {"right 10", s.right(10), u"abcdef"},
        {"right -1", s.right(-1), u""},
        {"replace 1..3", s.replace(1, 3, LumWString(u"XY")), u"aXYdef"},
        {"replace clamped", s.replace(-5, 100, LumWString(u"Z")), u"Z"},
        {"replace end before start", s.replace(4, 2, LumWString(u"-")), u"abcd-ef"},
        {"elided head", s.elided(5, 0, 3), u"ab..."},
        {"elided tail", s.elided(5, 1, 3), u"...ef"},
        {"elided both", LumWString(u"abcdefgh").elided(5, 2, 3), u"a...h"},
        {"elided to dots", s.elided(2, 0, 3), u".."},
        {"elided short", s.elided(10), u"abcdef"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(u16(c.result), c.expected) << c.what;
}

TEST(LumWString, ReplaceAll) {
    LumWString s(u"%1-%1");
    // The replacement contains the pattern, so a scan that went back over inserted text would not
    // come to an end.
    s.replaceAll(LumWString(u"%1"), LumWString(u"x%1"));
    EXPECT_EQ(u16(s), u"x%1-x%1");  // inserted text is not rescanned
    s.replaceAll(LumWString(u""), LumWString(u"y"));
    EXPECT_EQ(u16(s), u"x%1-x%1");  // an empty pattern changes nothing
    s.replaceAll(LumWString(), LumWString(u"y"));
    EXPECT_EQ(u16(s), u"x%1-x%1");
    s.replaceAll(LumWString(u"x"), LumWString(u""));
    EXPECT_EQ(u16(s), u"%1-%1");
    LumWString self(u"aaa");
    // Pattern and target are one object, so the pattern has to stay readable until the replacement
    // is finished.
    self.replaceAll(self, LumWString(u"b"));  // the pattern is the string itself
    EXPECT_EQ(u16(self), u"b");
}

// ---- search ----------------------------------------------------------------------

TEST(LumWString, Search) {
    const LumWString s(u"abcabc");
    const LumWString bc(u"bc"), none(u"zz"), empty(u""), longer(u"abcabcabc");
    // The pattern bc stands at 1 and 4. With limit 3 findLast passes over the match at 4 and
    // answers 1; with limit 0 both lie beyond it. An empty pattern is found at 0 by find, even
    // from start 9, but at the limit or the end of the text by findLast.
    const struct {
        const char* what;
        int result, expected;
    } cases[] = {
        {"find", s.find(bc), 1},
        {"find from 2", s.find(bc, 2), 4},
        {"find at the end", s.find(LumWString(u"c"), 5), 5},
        {"find missing", s.find(none), -1},
        {"find empty", s.find(empty, 9), 0},
        {"find longer", s.find(longer), -1},
        {"find negative start", s.find(bc, -1), -1},
        {"find start at length", s.find(bc, 6), -1},
        {"findChar", s.findChar(u'c', 3), 5},
        {"findChar missing", s.findChar(u'z'), -1},
        {"findChar negative", s.findChar(u'a', -1), -1},
        {"findChar empty text", LumWString().findChar(u'a'), -1},
        {"findLast", s.findLast(bc), 4},
        {"findLast limit", s.findLast(bc, 3), 1},
        {"findLast first beyond limit", s.findLast(bc, 0), -1},
        {"findLast missing", s.findLast(none), -1},
        {"findLast empty pattern", s.findLast(empty), 6},
        {"findLast empty pattern, limit", s.findLast(empty, 2), 2},
        {"findLast overlapping", LumWString(u"aaaa").findLast(LumWString(u"aa")), 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST(LumWString, ContainsWithoutTheService) {
    const LumWString s(u"abcdef");
    EXPECT_TRUE(s.contains(LumWString(u"ef")));  // ends at the last code unit
    EXPECT_TRUE(s.contains(s));
    EXPECT_TRUE(s.contains(LumWString(u"cd"), true));  // the flag changes nothing here
    EXPECT_FALSE(s.contains(LumWString(u"CD"), true));
    // contains refuses an empty pattern, although find answers 0 for one.
    EXPECT_FALSE(s.contains(LumWString(u"")));
    EXPECT_FALSE(s.contains(LumWString(u"abcdefg")));
}

TEST(LumWString, ComparisonWithoutTheService) {
    // Without the service the length decides first, so zz sorts before abc. Texts of equal length
    // go by their code units: abc and abd differ at index 2.
    const LumWString a(u"abc"), b(u"abd"), shorter(u"zz"), null;
    EXPECT_TRUE(a.lessThan(b));
    EXPECT_TRUE(b.greaterThan(a));
    EXPECT_TRUE(shorter.lessThan(a));  // shorter first
    // Null sorts before an empty text, although equals treats the two as the same.
    EXPECT_TRUE(null.lessThan(LumWString(u"")));
    EXPECT_FALSE(null.greaterThan(a));
    EXPECT_EQ(a.compare(LumWString::copyOf(u"abc")), 0);
    EXPECT_EQ(b.compare(a), 1);
    EXPECT_EQ(a.compare(b), -1);
    EXPECT_TRUE(a.equalPrefix(b, 2));
    EXPECT_FALSE(a.equalPrefix(b, 3));
    // zz has only two code units, so a prefix of 3 cannot match, while a prefix of 0 needs no text
    // and matches even null.
    EXPECT_FALSE(a.equalPrefix(shorter, 3));
    EXPECT_TRUE(a.equalPrefix(null, 0));
    EXPECT_TRUE(a.notEquals(b));
}

TEST(LumWString, ClassificationWithoutTheService) {
    // Index 4 holds a no-break space and index 5 an Arabic digit, and the fallback counts neither.
    // Index 6 equals the length, so it is already outside and answers false.
    const LumWString s(u"a 1\t\u00A0\u0660");
    EXPECT_FALSE(s.isSpaceAt(0));
    EXPECT_TRUE(s.isSpaceAt(1));
    EXPECT_TRUE(s.isDigitAt(2));
    EXPECT_TRUE(s.isSpaceAt(3));
    EXPECT_FALSE(s.isSpaceAt(4));  // the "C" locale's white space only
    EXPECT_FALSE(s.isDigitAt(5));
    EXPECT_FALSE(s.isSpaceAt(-1));
    EXPECT_FALSE(s.isDigitAt(6));
    EXPECT_EQ(u16(LumWString(u" a\tb\r\nc ").withoutWhitespace()), u"abc");
    // Case folding and space replacement are the service's work; without it the text comes back
    // unchanged.
    EXPECT_EQ(u16(LumWString(u"A B").caseFolded()), u"A B");
    EXPECT_TRUE(LumWString().caseFolded().isEmpty());
    EXPECT_EQ(u16(LumWString(u"A B").withSpacesReplaced(u'_')), u"A B");
    EXPECT_EQ(LumWString(u"AB").codeSum(), 65 + 66);
}

// ---- counted lists ---------------------------------------------------------------

TEST(LumWString, CountedListsRoundTrip) {
    // An item is written as its length in code units, a blank and its text, with nothing after it.
    // The parser goes by the length, so the blanks and the digit inside "x 3 y" are not taken for
    // a new count.
    LumWString serial;
    const char16_t* items[] = {u"ab", u"c d", u"x 3 y", u"\u20AC"};
    for (const char16_t* item : items)
        serial.appendCounted(LumWString(item));
    EXPECT_EQ(u16(serial), u"2 ab3 c d5 x 3 y1 \u20AC");
    ValueArray<LumWString> list;
    serial.parseCounted(list);
    ASSERT_EQ(list.count(), 4);
    // The array is read from index 1, hence the shift against the zero-based table.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(u16(list[i + 1]), items[i]);
}

TEST(LumWString, CountedListEdges) {
    // In the first row 3 takes abc, and the -2 that follows stops the parse before zz. A text with
    // a blank but no number becomes one item, whereas a text without a blank gives none.
    const struct {
        const char16_t* text;
        std::vector<std::u16string> items;
    } cases[] = {
        {u"3 abc-2 zz", {u"abc"}},  // a negative count ends the parse
        {u"-1 abc", {}},
        {u"two words", {u"two words"}},  // no number: the whole text is one item
        {u"5 ab", {u"ab"}},              // a count beyond the end takes the rest
        {u"noblank", {}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        ValueArray<LumWString> list;
        LumWString(c.text).parseCounted(list);
        // A wrong count has to end the test here, because the loop below indexes the expected
        // items by the count of the list.
        ASSERT_EQ(list.count(), static_cast<int>(c.items.size()))
            << std::string(LumWString(c.text).narrow());
        for (int i = 0; i < list.count(); ++i)
            EXPECT_EQ(u16(list[i + 1]), c.items[i]);
    }
}

// ---- the host string service --------------------------------------------------

// A string service whose answers carry its tag, counting its calls.
class TaggedStrSupport : public StandInStrSupport {
public:
    explicit TaggedStrSupport(int tag) : tag_(tag) {}
    const char* className() const override { return "TaggedStrSupport"; }
    int compare(const char16_t*, const char16_t*) override {
        ++calls;
        return tag_;
    }
    double parseNumber(const char16_t*, int) override {
        ++calls;
        return tag_;
    }
    void narrow(LumCString* out, const char16_t*) override {
        ++calls;
        *out = LumCString::withNumber("tag", tag_);
    }
    int calls = 0;

private:
    int tag_;
};

using LumWStringServiceTest = HostTest;

TEST_F(LumWStringServiceTest, TheServiceIsLookedUpOnEveryCall) {
    // The same two strings serve all phases, so one that kept an earlier service or an earlier
    // narrow result would give a stale answer.
    const LumWString a(u"a"), b(u"b");
    auto* first = new TaggedStrSupport(1);
    host().addService(INaxStrSupport::kInterfaceName, first);
    EXPECT_TRUE(a.greaterThan(b));  // the service says 1
    EXPECT_STREQ(a.narrow(), "tag1");
    EXPECT_EQ(a.toDouble(), 1.0);
    EXPECT_EQ(first->calls, 3);

    auto* second = new TaggedStrSupport(-1);
    host().addService(INaxStrSupport::kInterfaceName, second);
    EXPECT_FALSE(a.greaterThan(b));
    EXPECT_TRUE(a.lessThan(b));
    EXPECT_STREQ(a.narrow(), "tag-1");
    EXPECT_EQ(second->calls, 3);

    host().removeService(INaxStrSupport::kInterfaceName);  // switched off: the fallbacks
    // Both texts have one code unit and that of a is smaller, so the fallback also answers false.
    EXPECT_FALSE(a.greaterThan(b));
    EXPECT_STREQ(LumWString(u"a\u00E9").narrow(), "a");
}

TEST_F(LumWStringServiceTest, StandInServiceOperations) {
    host().addService(INaxStrSupport::kInterfaceName, new StandInStrSupport);
    const LumWString s(u"  Caf\u00C9 \u00A0Bar  ");
    // This service keeps U+00E9 as one byte and marks what it cannot narrow with a question mark,
    // where the fallback drops both.
    EXPECT_STREQ(LumWString(u"A\u00E9\u20AC").narrow(), "A\xE9?");
    EXPECT_EQ(u16(s.withoutWhitespace()), u"Caf\u00C9Bar");
    EXPECT_EQ(u16(s.caseFolded()), u"  caf\u00E9 \u00A0bar  ");
    EXPECT_EQ(u16(s.convertedCopy()), u"  CAF\u00C9 \u00A0BAR  ");
    // The blanks at both ends are trimmed first; then the inner blank and the U+00A0 each become
    // an underscore. With a blank as the replacement, the next line shows U+00A0 left in place.
    EXPECT_EQ(u16(s.withSpacesReplaced(u'_')), u"Caf\u00C9__Bar");
    EXPECT_EQ(u16(s.withSpacesReplaced(u' ')), u"Caf\u00C9 \u00A0Bar");
    // Two blanks, four letters and another blank come before index 7.
    EXPECT_TRUE(s.isSpaceAt(7));  // U+00A0 is white space for this service
    EXPECT_TRUE(s.contains(LumWString(u"caf\u00E9"), true));
    EXPECT_FALSE(s.contains(LumWString(u"caf\u00E9"), false));
    EXPECT_EQ(LumWString(u"2.5e1").toDouble(), 25.0);
    // The in-place operations got private copies: the borrowed text is intact.
    EXPECT_EQ(u16(s), u"  Caf\u00C9 \u00A0Bar  ");
}

}  // namespace
