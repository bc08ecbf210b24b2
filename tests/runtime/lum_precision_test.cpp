/*
 * Checks a descriptor that holds a maximum and a resolution and derives two digit counts from
 * them, lMax for the maximum and pMax for the resolution. The tests build it from values, from
 * counts, from text or from stored bytes, then compare the derived numbers and the failed checks
 * which the host fixture recorded. Three helpers make byte images independently of the class, so
 * that reading and writing are tested against a fixed layout and not only against each other. A
 * recurring theme is the fixed state, in which the counts are answered as given instead of being
 * computed from the values.
 */
#include "runtime/lum_precision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "support/host_fixture.h"

namespace {

using LumPrecisionTest = HostTest;

// The length is passed explicitly because the binary forms contain zero bytes, at which a plain C
// string would end.
std::string bytesOf(BinMemoryOutput& out) {
    return std::string(out.data(), static_cast<size_t>(out.size()));
}

// Builds the old stored form, two four-byte integers with the high byte first: 2 and 3 give 00 00
// 00 02 00 00 00 03. The cast to unsigned keeps the shift independent of the sign.
std::string bigEndianInts(int a, int b) {
    std::string s;
    for (int v : {a, b})
        for (int shift = 24; shift >= 0; shift -= 8)
            s.push_back(static_cast<char>((static_cast<unsigned>(v) >> shift) & 0xFF));
    return s;
}

// Builds the newer stored form: one marker byte, two doubles and one flag byte, 1 + 16 + 1 = 18
// bytes. The leading 0xFF tells it from the old form, which starts with the high byte of a count,
// 0x00 for a count of 2.
std::string newForm(double maximum, double resolution, bool empty) {
    BinMemoryOutput out;
    const unsigned char marker = 0xFF;
    const double values[2] = {maximum, resolution};
    const unsigned char e = empty ? 1 : 0;
    out.writeUChars(&marker, 1);
    out.writeDoubles(values, 2);
    out.writeUChars(&e, 1);
    return bytesOf(out);
}

TEST_F(LumPrecisionTest, DigitsFollowResolutionAndMaximum) {
    struct Case {
        double maximum, resolution;
        int lMax, pMax;
    };
    // The expected lMax is the number of digits before the point, so 999.9 gives 3 and 1000 gives
    // 4. The expected pMax is the decimal place of the resolution's leading digit: 0.25 gives 1,
    // and 100 gives -2. In the last case 5.0 alone has one digit, but lMax is raised to 1 - pMax =
    // 1 + 2 = 3.
    const Case cases[] = {
        {1000.0, 0.01, 4, 2},  // exact powers of ten stay exact
        {999.9, 0.01, 3, 2},  {12.5, 0.25, 2, 1},
        {0.0, 0.5, 0, 1},  // lMax -100 raised to 1 - pMax
        {1.0, 1.0, 1, 0},     {5.0, 100.0, 3, -2},
    };
    for (const Case& c : cases) {
        LumPrecision p(c.maximum, c.resolution);
        EXPECT_EQ(p.lMax(), c.lMax) << c.maximum << " " << c.resolution;
        EXPECT_EQ(p.pMax(), c.pMax) << c.maximum << " " << c.resolution;
        EXPECT_FALSE(p.isFixed());
    }
    EXPECT_EQ(asserts().count(), 0u);
}

TEST_F(LumPrecisionTest, AnEmptyDescriptorReportsAndAnswersItsDefaults) {
    LumPrecision p;
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(p.lMax(), 1);
    const auto reports = asserts().reports();
    // This must stop the test on failure, since the lines below index both reports.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].expression, "!empty_");
    EXPECT_EQ(reports[0].file, "lumprecision");
    EXPECT_EQ(reports[0].line, 202);
    EXPECT_EQ(reports[1].line, 182);
}

// Counts become powers of ten: 2 gives a maximum of 10^2 = 100, and 3 gives a resolution of 10^-3
// = 0.001.
TEST_F(LumPrecisionTest, DigitCountsFixTheDescriptor) {
    LumPrecision p(2, 3);
    EXPECT_DOUBLE_EQ(p.maximum(), 100.0);
    EXPECT_DOUBLE_EQ(p.resolution(), 0.001);
    EXPECT_EQ(p.lMax(), 2);
    EXPECT_EQ(p.pMax(), 3);
    EXPECT_TRUE(p.isFixed());
    // A later value clears fixed and the counts come from the values again.
    p.addValue(0.0001);
    EXPECT_FALSE(p.isFixed());
    EXPECT_EQ(p.pMax(), 4);
    EXPECT_EQ(asserts().count(), 0u);

    // The sum is -3 + 1 = -2, so the constructor reports the broken precondition; it does not
    // throw.
    LumPrecision bad(-3, 1);
    ASSERT_EQ(asserts().count(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "lMax + pMax >= 0");
    EXPECT_EQ(asserts().reports()[0].line, 67);
}

TEST_F(LumPrecisionTest, AccumulatingValuesAndTexts) {
    // 0.0 and 1e42 are neutral starting values: the first number added is above the one and below
    // the other, so it replaces both. Values count by magnitude, hence -12.5 gives a maximum of
    // 12.5, and 0.25 then lowers only the resolution.
    LumPrecision p(0.0, 1e42);
    p.addValue(-12.5);
    p.addValue(0.25);
    EXPECT_DOUBLE_EQ(p.maximum(), 12.5);
    EXPECT_DOUBLE_EQ(p.resolution(), 0.25);
    EXPECT_EQ(p.lMax(), 2);
    EXPECT_EQ(p.pMax(), 1);

    LumPrecision t(0.0, 1e42);
    t.addText("0.050");
    // The bounds are one-sided because text only has to widen the range far enough: 0.050 must be
    // covered by a maximum of at least 0.1 and a step of at most 0.01. The factors around 1 absorb
    // rounding in the powers of ten.
    EXPECT_LE(t.resolution(), 0.01 * (1 + 1e-12));
    EXPECT_GE(t.maximum(), 0.1 * (1 - 1e-12));
    t.addText("1.2e3");
    EXPECT_LE(t.resolution(), 0.01 * (1 + 1e-12));
    EXPECT_GE(t.maximum(), 1e4 * (1 - 1e-12));
    const double before = t.resolution();
    t.addText("0");             // zero: nothing
    t.addText("not a number");  // no number: nothing
    // Exact equality is right here, as ignored text must leave the stored number untouched.
    EXPECT_EQ(t.resolution(), before);

    LumPrecision r(0.0, 1e42);
    // The step comes from the decimals of the number and not from its size: 0.125 has three, so
    // the result is 0.001.
    r.addResolutionOf(0.125);
    EXPECT_NEAR(r.resolution(), 0.001, 1e-15);
    r.addResolutionOf(std::numeric_limits<double>::infinity());  // "inf": no number
    EXPECT_NEAR(r.resolution(), 0.001, 1e-15);
    EXPECT_EQ(asserts().count(), 0u);
}

TEST_F(LumPrecisionTest, ScaleAndMerge) {
    LumPrecision a(100.0, 0.1);
    a.scale(10.0);
    EXPECT_DOUBLE_EQ(a.maximum(), 1000.0);
    EXPECT_DOUBLE_EQ(a.resolution(), 1.0);
    // A factor that is not positive is reported through the recorded check.
    a.scale(-1.0);
    ASSERT_EQ(asserts().count(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "k > 0");

    LumPrecision b(5.0, 0.001);
    LumPrecision c(50.0, 0.1);
    // Merging keeps the larger maximum and the smaller resolution, here 50 from c and 0.001 from
    // b.
    b.merge(&c);
    EXPECT_DOUBLE_EQ(b.maximum(), 50.0);
    EXPECT_DOUBLE_EQ(b.resolution(), 0.001);

    LumPrecision empty;
    // An empty descriptor has nothing to contribute, so the result equals the other operand.
    empty.merge(&c);
    EXPECT_TRUE(empty.equals(&c));

    LumPrecision fixed1(1, 2);
    LumPrecision fixed2(3, 1);
    // Two fixed descriptors stay fixed, and each count is the larger of the pair: 3 from (1, 3)
    // and 2 from (2, 1).
    fixed1.merge(&fixed2);
    EXPECT_TRUE(fixed1.isFixed());
    EXPECT_EQ(fixed1.lMax(), 3);
    EXPECT_EQ(fixed1.pMax(), 2);
}

TEST_F(LumPrecisionTest, TheEighteenByteFormRoundTrips) {
    LumPrecision p(12.5, 0.25);
    BinMemoryOutput out;
    EXPECT_TRUE(p.write(out));
    const std::string bytes = bytesOf(out);
    ASSERT_EQ(bytes.size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(bytes, newForm(12.5, 0.25, false));

    BinMemoryInput in(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Starts out fixed, so the later isFixed() check proves that reading clears that state.
    LumPrecision back(2, 2);
    EXPECT_TRUE(back.read(in));
    EXPECT_DOUBLE_EQ(back.maximum(), 12.5);
    EXPECT_DOUBLE_EQ(back.resolution(), 0.25);
    EXPECT_FALSE(back.isEmpty());
    EXPECT_FALSE(back.isFixed());
    EXPECT_TRUE(back.equals(&p));
}

TEST_F(LumPrecisionTest, TheOldFormGivesFixedCounts) {
    const std::string bytes = bigEndianInts(2, 3);
    BinMemoryInput in(bytes.data(), static_cast<int64_t>(bytes.size()));
    LumPrecision p;
    EXPECT_TRUE(p.read(in));
    EXPECT_TRUE(p.isFixed());
    EXPECT_DOUBLE_EQ(p.maximum(), 100.0);
    EXPECT_DOUBLE_EQ(p.resolution(), 0.001);
    EXPECT_EQ(p.lMax(), 2);
    EXPECT_EQ(p.pMax(), 3);
}

TEST_F(LumPrecisionTest, UnusableStoredValuesLeaveTheDescriptorEmpty) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each pair has one unusable member beside a valid one, so a refusal can be traced to that
    // member.
    const std::pair<double, double> bad[] = {{inf, 0.1},   {nan, 0.1},  {-1.0, 0.1}, {10.0, 0.0},
                                             {10.0, -0.5}, {10.0, inf}, {10.0, nan}};
    for (const auto& [maximum, resolution] : bad) {
        const std::string bytes = newForm(maximum, resolution, false);
        BinMemoryInput in(bytes.data(), static_cast<int64_t>(bytes.size()));
        // Starts non-empty, so isEmpty() afterwards shows that the failed read itself emptied it.
        LumPrecision p(1.0, 1.0);
        EXPECT_FALSE(p.read(in)) << maximum << " " << resolution;
        EXPECT_TRUE(p.isEmpty());
    }
    // Truncated forms of both kinds.
    const std::string full = newForm(3.0, 0.5, false);
    // The cuts fall before the marker, inside the first double, exactly between the doubles (1 + 8
    // = 9) and just before the flag byte.
    for (size_t cut : {size_t(0), size_t(3), size_t(9), size_t(17)}) {
        BinMemoryInput in(full.data(), static_cast<int64_t>(cut));
        LumPrecision p(1.0, 1.0);
        EXPECT_FALSE(p.read(in)) << cut;
        EXPECT_TRUE(p.isEmpty());
    }
    // Six bytes hold the first count whole and only half of the second.
    const std::string old = bigEndianInts(2, 3).substr(0, 6);
    BinMemoryInput shortOld(old.data(), static_cast<int64_t>(old.size()));
    LumPrecision p(1.0, 1.0);
    EXPECT_FALSE(p.read(shortOld));
    EXPECT_TRUE(p.isEmpty());
}

// A huge count is clamped before a power of ten is built from it: the
// value of the largest exponent, made in at most that many steps.
TEST_F(LumPrecisionTest, HugeDigitCountsCostNothingAndStayFinite) {
    const double largest = LumPrecision::powerOfTen(LumPrecision::kMaxPowerExponent);
    const double smallest = LumPrecision::powerOfTen(LumPrecision::kMinPowerExponent);
    EXPECT_EQ(LumPrecision::powerOfTen(2147483000), largest);
    EXPECT_EQ(LumPrecision::powerOfTen(-2147483000), smallest);
    // The first byte of this count is 0x7F and not 0xFF, so the old form is still recognised.
    const std::string bytes = bigEndianInts(2147483000, 2147483000);
    BinMemoryInput in(bytes.data(), static_cast<int64_t>(bytes.size()));
    LumPrecision read;
    EXPECT_TRUE(read.read(in));
    EXPECT_EQ(read.maximum(), largest);
    EXPECT_EQ(read.resolution(), smallest);
    EXPECT_EQ(read.lMax(), 2147483000);  // fixed: answered as stored

    // Pairing the largest int with 0 keeps the sum lMax + pMax within int.
    LumPrecision built(2147483647, 0);
    EXPECT_EQ(built.maximum(), largest);
    LumPrecision tiny(0, 2147483647);
    EXPECT_EQ(tiny.resolution(), smallest);

    LumPrecision text(0.0, 1e42);
    text.addText("1e-2147483000");
    // The resolution must not underflow to zero, which would make it unusable.
    EXPECT_GT(text.resolution(), 0.0);
    text.addText("1e2147483000");
    EXPECT_TRUE(std::isfinite(text.maximum()));
}

TEST_F(LumPrecisionTest, DigitsOfValuesWithoutALogarithm) {
    // A descriptor built with an unusable resolution or maximum still
    // answers bounded counts instead of taking the logarithm.
    const double inf = std::numeric_limits<double>::infinity();
    LumPrecision zeroStep(10.0, 0.0);
    EXPECT_EQ(zeroStep.pMax(), 0);
    LumPrecision infinite(inf, 0.5);
    EXPECT_EQ(infinite.pMax(), 1);
    // The largest finite double has 309 digits before the point, so a bounded answer above 300
    // still covers the finite values.
    EXPECT_GT(infinite.lMax(), 300);
    LumPrecision nanMax(std::numeric_limits<double>::quiet_NaN(), 0.5);
    // A resolution of 0.5 gives pMax 1, so 0 is also the lower limit 1 - pMax.
    EXPECT_EQ(nanMax.lMax(), 0);
}

TEST_F(LumPrecisionTest, QueryAndAssign) {
    LumPrecision p(7.0, 0.5);
    void* found = nullptr;
    EXPECT_TRUE(p.queryInterface("INaxPrecision", &found, false));
    EXPECT_EQ(found, static_cast<INaxPrecision*>(&p));
    // Cleared so that the pointer from the first query cannot satisfy the second check.
    found = nullptr;
    EXPECT_TRUE(p.queryInterface("LumPrecision", &found, false));
    EXPECT_EQ(found, static_cast<void*>(&p));

    LumPrecision q;
    q.assign(&p);
    EXPECT_TRUE(q.equals(&p));
    EXPECT_FALSE(q.equals(nullptr));
}

}  // namespace
