// XYZ text files: the 3/6/9-column forms (six columns of normals or of
// colours, nine with unit or zero normals) with comments, blank lines and
// all separators, malformed lines refused with file, line and reason and
// with nothing loaded, and exact write-read round trips.

#include "host/io/xyz_format.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "scan_io_fixture.h"

namespace {

using XyzFormatTest = ScanIoTest;

// Each case writes its text to a file, reads it back and compares the whole cloud with literals.
// What the columns after the position mean is settled for the file as a whole: `0 0 1` is a unit
// normal in one case, a colour with blue 1/255 beside a line holding 200, and full blue beside a
// line of fractions.
TEST_F(XyzFormatTest, ReadsThreeSixAndNineColumns) {
    struct Case {
        const char* what;
        std::string text;
        // Flat x, y, z triples, one per data line. The normals are laid out the same way and stay
        // empty where the file has none, or where nine columns carry only zero normals.
        std::vector<double> positions;
        std::vector<double> normals;
        // Red, green, blue per point as k / 255.0f, the form in which the reader must deliver
        // bytes.
        std::vector<float> colours;
    };
    // Fractional colours land on the nearest byte with halves going up: 0.1 * 255 = 25.5 gives 26,
    // 0.5 gives 127.5 and so 128, 0.36 gives 91.8 and so 92. As for normals, 0.577 three times has
    // length 0.9994 and passes as a unit normal, while 0.3 three times has length 0.52 and does
    // not. A zero normal among unit ones is kept as 0 0 0.
    const Case cases[] = {
        {"positions, comments, blank lines, tabs and commas",
         "# scanner export\n// another comment\n\n  1 2 3\n4\t5\t6\n  # indented comment\n"
         "7,8,9\n10 , 11,\t12\n   \n+1e2 -0.5 .25\n",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100, -0.5, 0.25},
         {},
         {}},
        {"normals, Windows line ends, no final line end",
         "1 2 3 0 0 1\r\n4 5 6 0.6 0.8 0\r\n7 8 9 1 0 0",
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {0, 0, 1, 0.6, 0.8, 0, 1, 0, 0},
         {}},
        {"normals and colours",
         "1 2 3 0 0 1 255 0 128\n4 5 6 1 0 0 0 1 2\n",
         {1, 2, 3, 4, 5, 6},
         {0, 0, 1, 1, 0, 0},
         {1, 0, 128 / 255.0f, 0, 1 / 255.0f, 2 / 255.0f}},
        {"normals rounded to three decimals with colours",
         "1 2 3 0.577 0.577 0.577 1 2 3\n",
         {1, 2, 3},
         {0.577, 0.577, 0.577},
         {1 / 255.0f, 2 / 255.0f, 3 / 255.0f}},
        {"colours with zero normals",
         "1 2 3 0 0 0 10 20 30\n4 5 6 0 0 0 40 50 60\n",
         {1, 2, 3, 4, 5, 6},
         {},
         {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f, 50 / 255.0f, 60 / 255.0f}},
        {"six columns of colours 0..255 (the usual colour export)",
         "1 2 3 200 10 30\n4 5 6 0 0 1\n",
         {1, 2, 3, 4, 5, 6},
         {},
         {200 / 255.0f, 10 / 255.0f, 30 / 255.0f, 0, 0, 1 / 255.0f}},
        {"unit normals, rounded just past 1",
         "1 2 3 1.0000001 0 0\n4 5 6 0 0 -1\n",
         {1, 2, 3, 4, 5, 6},
         {1.0000001, 0, 0, 0, 0, -1},
         {}},
        {"unit normals written to three decimals, and a zero one",
         "0 0 0 0.577 0.577 0.577\n0 0 0 0 0 0\n0 0 0 -0.707 0 0.707\n",
         {0, 0, 0, 0, 0, 0, 0, 0, 0},
         {0.577, 0.577, 0.577, 0, 0, 0, -0.707, 0, 0.707},
         {}},
        {"six columns of colours 0..1, scaled to 0..255",
         "1 2 3 0.1 0.5 0.36\n4 5 6 1 1 1\n7 8 9 0 0 1\n",
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {},
         {26 / 255.0f, 128 / 255.0f, 92 / 255.0f, 1, 1, 1, 0, 0, 1}},
        {"grey 0.3 0.3 0.3 is a colour of 0..1, not a normal of length 0.52",
         "1 2 3 0.3 0.3 0.3\n",
         {1, 2, 3},
         {},
         {77 / 255.0f, 77 / 255.0f, 77 / 255.0f}},
        {"nothing but comments", "# empty\n\n", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = writeFile("scan.xyz", c.text);
        // Reading into the sentinel instead of an empty cloud lets the comparisons below catch a
        // reader that appends to old contents or leaves a field untouched.
        ScanCloud cloud = sentinelCloud();
        std::string error;
        // A failed read ends the whole test here, so the cases after it do not run; the
        // comparisons below only record a failure and go on.
        ASSERT_TRUE(readXyz(file, cloud, error)) << error;
        // Exact equality, without a tolerance: a decimal in the text must parse to the same double
        // as the literal in the table.
        EXPECT_EQ(cloud.positions, c.positions);
        EXPECT_EQ(cloud.normals, c.normals);
        EXPECT_EQ(cloud.colours, c.colours);
        // Colours given as 0..1 fractions also count as UChar, because they have been scaled to
        // bytes.
        EXPECT_EQ(cloud.colourType,
                  c.colours.empty() ? ScanColourType::None : ScanColourType::UChar);
    }
}

TEST_F(XyzFormatTest, RefusesMalformedLinesWithLineAndReasonAndLoadsNothing) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // after "<file>: "
    };
    const Case cases[] = {
        {"four numbers", "# header\n\n1 2 3 4\n", "line 3: expected 3, 6 or 9 numbers, found 4"},
        {"one number", "5\n", "line 1: expected 3, 6 or 9 numbers, found 1"},
        {"ten numbers", "1 2 3 4 5 6 7 8 9 10\n", "line 1: expected 3, 6 or 9 numbers, found 10"},
        {"a shorter line later", "# n\n1 2 3 0 0 1\n4 5 6 0 1 0\n7 8 9\n",
         "line 4: expected 6 numbers (as on line 2), found 3"},
        {"a longer line later", "1 2 3\n4 5 6 7\n",
         "line 2: expected 3 numbers (as on line 1), found 4"},
        {"a word", "1 2 3\n4 five 6\n", "line 2: y: 'five' is not a number"},
        {"a column header", "X Y Z\n1 2 3\n", "line 1: x: 'X' is not a number"},
        {"two points", "1 2.5.1 3\n", "line 1: y: '2.5.1' is not a number"},
        {"an empty value", "1,,2,3\n", "line 1: empty value before a comma"},
        {"a leading comma", ",1,2,3\n", "line 1: empty value before a comma"},
        {"a trailing comma", "1,2,3,\n", "line 1: line ends with a comma"},
        {"decimal commas", "1,5 2,5 3,5\n",
         "line 1: values separated partly by commas and partly by spaces (decimal commas?)"},
        {"a control character", "1 2 \x1b[31m\n", "line 1: z: '?[31m' is not a number"},
        {"a NaN coordinate", "1 2 3\nnan 2 3\n", "line 2: coordinate x is nan"},
        {"an infinite coordinate", "1 inf 3\n", "line 1: coordinate y is inf"},
        {"a NaN normal", "1 2 3 0 nan 1\n", "line 1: normal ny is nan"},
        {"a normal beyond a float", "0 0 0 1e300 0 0\n",
         "line 1: nx: '1e300' does not fit a float"},
        {"a coordinate beyond a double", "1e400 0 0\n",
         "line 1: x: '1e400' is out of the range of a double"},
        {"a coordinate below a double", "0 -1e-400 0\n",
         "line 1: y: '-1e-400' is out of the range of a double"},
        {"a hexadecimal coordinate", "0 0 0x10\n", "line 1: z: '0x10' is not a number"},
        {"a colour above 255", "1 2 3 0 0 1 0 256 0\n",
         "line 1: colour green '256' is not a whole number 0..255"},
        {"a fractional colour", "1 2 3 0 0 1 0.5 0.5 0.5\n",
         "line 1: colour red '0.5' is not a whole number 0..255"},
        {"a negative colour", "1 2 3 0 0 1 1 1 -1\n",
         "line 1: colour blue '-1' is not a whole number 0..255"},
        {"nine columns with a normal of length 3.74", "1 2 3 0 0 1 0 0 0\n4 5 6 1 2 3 10 20 30\n",
         "line 2: the normal '1 2 3' has length 3.74; a normal has unit length (within 0.01) or "
         "is 0 0 0"},
        {"nine columns with a normal too short", "1 2 3 0.5 0.5 0.5 0 0 0\n",
         "line 1: the normal '0.5 0.5 0.5' has length 0.866; a normal has unit length (within "
         "0.01) or is 0 0 0"},
        {"six columns neither a normal nor colours", "1 2 3 0 0 1\n4 5 6 7 8 2.5\n",
         "line 2: the last three numbers are neither unit normals (line 2: '7 8 2.5' has "
         "length 10.9) nor colours of 0..1 (line 2: '7' is outside 0..1) nor colours 0..255 "
         "(line 2: '2.5' is not a whole number 0..255)"},
        {"a long normal after a negative component", "0 0 0 0.6 -0.8 0\n0 0 0 0 3 0\n",
         "line 2: the last three numbers are neither unit normals (line 2: '0 3 0' has length "
         "3) nor colours of 0..1 (line 1: '-0.8' is outside 0..1) nor colours 0..255 (line 1: "
         "'0.6' is not a whole number 0..255)"},
        {"colours of 0..1, then of 0..255", "0 0 0 0.3 0.3 0.3\n0 0 0 200 100 50\n",
         "line 2: the last three numbers are neither unit normals (line 1: '0.3 0.3 0.3' has "
         "length 0.52) nor colours of 0..1 (line 2: '200' is outside 0..1) nor colours 0..255 "
         "(line 1: '0.3' is not a whole number 0..255)"},
        {"normals not of unit length", "0 0 0 0 0 1\n0 0 0 0.5 -0.5 0\n",
         "line 2: the last three numbers are neither unit normals (line 2: '0.5 -0.5 0' has "
         "length 0.707) nor colours of 0..1 (line 2: '-0.5' is outside 0..1) nor colours "
         "0..255 (line 2: '0.5' is not a whole number 0..255)"},
        {"a binary file", "1 2 3\n" + std::string(5000, '\x01'),
         "line 2: line longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = writeFile("scan.xyz", c.text);
        ScanCloud cloud = sentinelCloud();
        std::string error;
        EXPECT_FALSE(readXyz(file, cloud, error));
        // The whole message is compared, so rewording an error in the reader means changing the
        // table as well.
        EXPECT_EQ(error, file + ": " + c.message);
        EXPECT_TRUE(isSentinel(cloud));
    }
}

TEST_F(XyzFormatTest, RefusesWhatIsNoFile) {
    ScanCloud cloud = sentinelCloud();
    std::string error;
    EXPECT_FALSE(readXyz(path("missing.xyz"), cloud, error));
    // The text after "cannot open" is the system's wording for a file that does not exist, not the
    // reader's own.
    EXPECT_EQ(error, path("missing.xyz") + ": cannot open: No such file or directory");
    EXPECT_TRUE(isSentinel(cloud));
}

// Needs n of at least 1, since the first point is overwritten at the end. The fixed seed gives the
// same cloud on each run. Normal components are drawn even when they are not stored, so that flag
// does not alter the positions; the colour flag does, as its draws come in between.
ScanCloud randomScanCloud(std::size_t n, bool normals, bool colours) {
    ScanCloud cloud;
    std::mt19937_64 random(7);
    auto awkward = [&]() {
        // The upper 52 random bits become the fraction of a double in [1, 2), whose exponent bits
        // the constant supplies. Subtracting 1.5 and scaling gives -5000 up to just under 5000; a
        // fraction of all zeros gives (1.0 - 1.5) * 1e4 = -5000.
        return (std::bit_cast<double>(random() >> 12 | 0x3ff0000000000000ull) - 1.5) * 1e4;
    };
    for (std::size_t i = 0; i < n; ++i) {
        double normal[3];
        for (int c = 0; c < 3; ++c) {
            cloud.positions.push_back(awkward());
            normal[c] = awkward();
            // Only whole bytes over 255 survive the trip through the file unchanged, so no other
            // colour values are made here.
            if (colours) cloud.colours.push_back(static_cast<float>(random() % 256) / 255.0f);
        }
        // Unit normals of every bit pattern a division gives.
        const double length = std::hypot(normal[0], normal[1], normal[2]);
        for (int c = 0; normals && c < 3; ++c)
            cloud.normals.push_back(normal[c] / length);
    }
    // Edge values for the first point: a zero whose sign must survive, the smallest positive
    // double, which must not be refused as below the range, and the largest, which must not
    // overflow when read back.
    cloud.positions[0] = -0.0;
    cloud.positions[1] = std::numeric_limits<double>::denorm_min();
    cloud.positions[2] = std::numeric_limits<double>::max();
    if (colours) cloud.colourType = ScanColourType::UChar;
    return cloud;
}

TEST_F(XyzFormatTest, RoundTripIsExact) {
    const struct {
        bool normals;
        // Colours without normals, the last form, are written as nine columns with 0 0 0 for the
        // normal and must come back with no normals at all.
        bool colours;
    } forms[] = {{false, false}, {true, false}, {true, true}, {false, true}};
    for (const auto& form : forms) {
        SCOPED_TRACE(std::string("normals ") + (form.normals ? "yes" : "no") + ", colours " +
                     (form.colours ? "yes" : "no"));
        const ScanCloud cloud = randomScanCloud(30000, form.normals, form.colours);
        std::string error;
        ASSERT_TRUE(writeXyz(path("round.xyz"), cloud, {}, error)) << error;
        ScanCloud back;
        ASSERT_TRUE(readXyz(path("round.xyz"), back, error)) << error;
        // Compared by bits because == holds -0.0 and 0.0 equal and would miss a lost sign.
        EXPECT_TRUE(sameBits(back.positions, cloud.positions));
        EXPECT_TRUE(sameBits(back.normals, cloud.normals));
        EXPECT_EQ(back.colours, cloud.colours);
        EXPECT_EQ(back.colourType, cloud.colourType);
    }
    // The four forms overwrite one name, and no other file may be left beside it.
    EXPECT_EQ(entries(), std::set<std::string>{"round.xyz"});
}

// The mask drops the second point. Without normals each line carries 0 0 0 in their place, and
// float colours become bytes: 0.5 * 255 = 127.5 is written as 128, and 0.2, 0.4, 0.6 as 51, 102,
// 153.
TEST_F(XyzFormatTest, WritesOneLinePerKeptPoint) {
    ScanCloud cloud;
    cloud.positions = {0.1, -2, 3e-7, 1, 2, 3, 4, 5, 6};
    cloud.colours = {1, 0, 0.5f, 0, 0, 0, 0.2f, 0.4f, 0.6f};
    cloud.colourType = ScanColourType::Float;
    std::vector<bool> mask = {true, false, true};
    XyzWriteOptions options;
    options.keep = keepMaskFilter(mask);
    std::string error;
    ASSERT_TRUE(writeXyz(path("k.xyz"), cloud, options, error)) << error;
    EXPECT_EQ(readFile(path("k.xyz")), "0.1 -2 3e-07 0 0 0 255 0 128\n4 5 6 0 0 0 51 102 153\n");
}

TEST_F(XyzFormatTest, RefusesToWriteNonFinitePointsAndKeepsTheFile) {
    const std::string file = writeFile("keep.xyz", "old");
    ScanCloud cloud = randomScanCloud(10, true, false);
    // Index 29 = 3 * 9 + 2 is the z component of the last of ten points. The message counts points
    // from 1, hence "point 10", and the nine good points before it must not have replaced the
    // file's contents.
    cloud.normals[29] = std::nan("");
    std::string error;
    EXPECT_FALSE(writeXyz(file, cloud, {}, error));
    EXPECT_EQ(error, file + ": point 10 has a normal that is not finite");
    EXPECT_EQ(readFile(file), "old");
    // A refused write must not leave a partial file next to the old one either.
    EXPECT_EQ(entries(), std::set<std::string>{"keep.xyz"});
}

}  // namespace
