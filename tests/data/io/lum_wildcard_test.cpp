// Wildcard matching: stars, single units, classes and ranges, in the case
// the host folds to.

#include <gtest/gtest.h>

#include "data/io/lum_wildcard.h"
#include "host/services/stand_in_str_support.h"
#include "support/host_fixture.h"

namespace {

struct WildcardCase {
    const char16_t* pattern;
    const char16_t* text;
    bool matches;
};

void expectAll(const WildcardCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const WildcardCase& c = cases[i];
        LumWildcard wildcard{LumWString(c.pattern)};
        EXPECT_EQ(wildcard.match(LumWString(c.text)), c.matches)
            << LumWString(c.pattern).utf8() << " against " << LumWString(c.text).utf8();
        // The same object answers again after another text.
        EXPECT_EQ(wildcard.match(LumWString(c.text)), c.matches);
    }
}

class LumWildcardTest : public HostTest {};

TEST_F(LumWildcardTest, MatchesExactlyWithoutAStringService) {
    const WildcardCase cases[] = {
        {u"*.T?T", u"a.txt", false},  // no folding: the case differs
        {u"*.T?T", u"a.TXT", true},
        {u"[a-c]x", u"bx", true},
        {u"[a-c]x", u"-x", true},  // the "-" is also a member of its own
        {u"[a-c]x", u"cx", true},
        {u"[a-c]x", u"dx", false},
        {u"[a-c]x", u"b", false},
        {u"[abc]", u"c", true},
        {u"[]x", u"x", false},  // an empty class never matches
        {u"[ab", u"a", false},  // nor one without its "]"
        {u"*", u"", true},
        {u"*", u"**", true},
        {u"**", u"anything", true},
        {u"a*b*c", u"aXXbYYc", true},
        {u"a*b*c", u"aXXbYY", false},
        {u"?", u"", false},
        {u"??", u"ab", true},
        {u"", u"", true},
        {u"", u"a", false},
        {u"abc", u"abcd", false},
        {u"[", u"[", true},     // a "[" in the text is taken literally first...
        {u"[[]", u"[", false},  // ...so the class behind it is never tried
        {u"[ab][", u"a[", true},
        {u"*[0-9].ply", u"scan7.ply", true},
        {u"*[0-9].ply", u"scanX.ply", false},
    };
    expectAll(cases, std::size(cases));
}

TEST_F(LumWildcardTest, FoldsCaseWhereTheHostDoes) {
    host().addService(INaxStrSupport::kInterfaceName, new StandInStrSupport);
    const WildcardCase cases[] = {
        {u"*.T?T", u"a.txt", true}, {u"*.T?T", u"A.TXT", true},          {u"*.T?T", u"a.tx", false},
        {u"[A-C]X", u"bx", true},   {u"SCAN*", u"scan\u00C9.ply", true},
    };
    expectAll(cases, std::size(cases));
}

}  // namespace
