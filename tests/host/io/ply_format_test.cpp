// PLY files: hand-made valid files in all three encodings (extra properties
// of every type, elements before and after the vertices, uchar and float
// colours), malformed ones refused with file, position and reason and with
// nothing loaded, and bit-exact write-read round trips.

#include "host/io/ply_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "scan_io_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// A PLY file made by hand: elements with typed properties and records of
// numbers, encoded in any of the three encodings.

struct Prop {
    // Any spelling that plyTypeFromName takes may stand here, such as "float" or "float32". The
    // text goes into the header as it is, and typeNamed turns it into a PlyType for the body.
    std::string type;  // item type for lists
    std::string name;
    // Comes last, so a scalar is written with two strings and leaves it empty. The order differs
    // from that of the header: {"int", "idx", "uchar"} becomes "property list uchar int idx".
    std::string countType = {};  // non-empty for a list
};

// The one description from which both makeHeader and makeBody work, so header and body agree
// unless a test sets announced or appends bytes by hand.
struct Element {
    std::string name;
    // Their order fixes the order of the header lines and that of the values in each record.
    std::vector<Prop> props;
    // One record per row; a list is its length followed by its items.
    std::vector<std::vector<double>> records;
    // Only makeHeader looks at it. makeBody writes the records that exist, so with announced = 100
    // and three records the file promises 97 vertices that it does not hold.
    long long announced = -1;  // count written in the header; -1: records.size()
};

// Appends v converted to T, in the byte order asked for. For example 258 as a big-endian
// std::uint16_t gives the bytes 01 02, and as a little-endian one 02 01.
template <typename T>
void putAs(std::string& out, double v, bool bigEndian) {
    // An integer T needs a v within its range, since converting a double beyond it is undefined.
    // Cases with such values, like a uchar of 256, are therefore made in text only. NaN and
    // infinity pass through to float and double.
    const T t = static_cast<T>(v);
    char bytes[sizeof t];
    std::memcpy(bytes, &t, sizeof t);
    // True when the order asked for is not the host's: big-endian on a little-endian host, or
    // little-endian on a big-endian one. The files come out the same on either.
    if (bigEndian == (std::endian::native == std::endian::little)) {
        std::reverse(bytes, bytes + sizeof t);
    }
    out.append(bytes, sizeof t);
}

// Picks at run time the C++ type that putAs needs at compile time. Test cases also call it
// directly for single values that makeBody cannot produce, such as a list length of -1.
void putValue(std::string& out, PlyType type, double v, bool bigEndian) {
    switch (type) {
        case PlyType::Int8:
            return putAs<std::int8_t>(out, v, bigEndian);
        case PlyType::UInt8:
            return putAs<std::uint8_t>(out, v, bigEndian);
        case PlyType::Int16:
            return putAs<std::int16_t>(out, v, bigEndian);
        case PlyType::UInt16:
            return putAs<std::uint16_t>(out, v, bigEndian);
        case PlyType::Int32:
            return putAs<std::int32_t>(out, v, bigEndian);
        case PlyType::UInt32:
            return putAs<std::uint32_t>(out, v, bigEndian);
        case PlyType::Float32:
            return putAs<float>(out, v, bigEndian);
        case PlyType::Float64:
            return putAs<double>(out, v, bigEndian);
    }
}

// A misspelt type name in a test fails that test here, with the name in the message, and work goes
// on with UInt8 so that the result is never an uninitialised value.
PlyType typeNamed(const std::string& name) {
    PlyType type = PlyType::UInt8;
    EXPECT_TRUE(plyTypeFromName(name, type)) << name;
    return type;
}

// Gives the word used in the format line of the header. The tests also use it to label which
// encoding a failure belongs to.
std::string encodingName(PlyEncoding encoding) {
    switch (encoding) {
        case PlyEncoding::Ascii:
            return "ascii";
        case PlyEncoding::BinaryLittleEndian:
            return "binary_little_endian";
        case PlyEncoding::BinaryBigEndian:
            return "binary_big_endian";
    }
    return "?";
}

std::string makeHeader(PlyEncoding encoding, const std::vector<Element>& elements,
                       const std::string& extraLines = "") {
    std::string h = "ply\nformat " + encodingName(encoding) + " 1.0\n" + extraLines;
    for (const Element& e : elements) {
        // Zero counts as an announced number too; only a negative value falls back to the number
        // of records.
        const long long count = e.announced >= 0 ? e.announced : (long long)e.records.size();
        h += "element " + e.name + " " + std::to_string(count) + "\n";
        for (const Prop& p : e.props) {
            h += p.countType.empty()
                     ? "property " + p.type + " " + p.name + "\n"
                     : "property list " + p.countType + " " + p.type + " " + p.name + "\n";
        }
    }
    return h + "end_header\n";
}

// Without a precision, to_chars gives the shortest text that reads back as the same double, so
// text bodies lose nothing. It prefers an exponent where that is shorter: 4000000000 is written
// 4e+09, which the reader has to accept for a uint property as well. NaN and infinities become
// nan, inf and -inf, and 64 characters hold any of these.
std::string numberText(double v) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// Walks each record with one running index i over its flat numbers, while the properties say how
// many belong to each. With a list and a scalar, {3, 0, 1, 2, -7} gives the list i = 0..3 (its
// length and three items) and the scalar i = 4. A record too short for its properties makes at()
// throw.
std::string makeBody(PlyEncoding encoding, const std::vector<Element>& elements) {
    const bool big = encoding == PlyEncoding::BinaryBigEndian;
    std::string body;
    for (const Element& e : elements) {
        std::vector<PlyType> types, countTypes;
        for (const Prop& p : e.props) {
            types.push_back(typeNamed(p.type));
            // The UInt8 for a scalar is a filler that keeps both vectors in step with the
            // properties; it is not used in writing.
            countTypes.push_back(p.countType.empty() ? PlyType::UInt8 : typeNamed(p.countType));
        }
        for (const std::vector<double>& r : e.records) {
            std::size_t i = 0;
            for (std::size_t j = 0; j < e.props.size(); ++j) {
                const bool list = !e.props[j].countType.empty();
                // Taken before the inner loop moves i, while r.at(i) is still the length of the
                // list. The 1 is for the length itself, so an empty list still writes one value.
                const std::size_t n = list ? 1 + static_cast<std::size_t>(r.at(i)) : 1;
                for (std::size_t k = 0; k < n; ++k, ++i) {
                    if (encoding == PlyEncoding::Ascii) {
                        if (i > 0) body += ' ';
                        body += numberText(r.at(i));
                    } else {
                        // The first number of a list is its length and has a type of its own.
                        // Written in the item type, a uchar length before int items would take 4
                        // bytes instead of 1 and shift all that follows.
                        putValue(body, list && k == 0 ? countTypes[j] : types[j], r.at(i), big);
                    }
                }
            }
            // A binary body has no separators at all, so one wrong size there displaces every
            // later value.
            if (encoding == PlyEncoding::Ascii) body += "\n";
        }
    }
    return body;
}

std::string makePly(PlyEncoding encoding, const std::vector<Element>& elements,
                    const std::string& extraLines = "") {
    return makeHeader(encoding, elements, extraLines) + makeBody(encoding, elements);
}

constexpr PlyEncoding kEncodings[] = {PlyEncoding::Ascii, PlyEncoding::BinaryLittleEndian,
                                      PlyEncoding::BinaryBigEndian};

// Three vertices with x, y, z as float, double and float.
Element simpleVertices() {
    // The sizes 4, 8 and 4 put x at byte 0, y at 4 and z at 12 of a 16-byte record, and the
    // expected byte positions below are built on these. The x and z values are exact in a float,
    // so they can be compared with == after reading.
    return {"vertex",
            {{"float", "x"}, {"double", "y"}, {"float", "z"}},
            {{1, 2, 3}, {-4.5, 0.25, 6}, {7, 8, -9.75}}};
}

// A file the reader must refuse, and its message.
struct BadFile {
    // Shown with a failure, to tell which of the many cases it was.
    std::string what;
    std::string contents;
    // Compared as a whole, so the position, the record number and the wording are all pinned.
    std::string message;  // after "<file>: "
};

class PlyFormatTest : public ScanIoTest {
protected:
    // Each refused with its message, leaving the cloud as it was.
    void expectRefused(const std::vector<BadFile>& cases) {
        for (const BadFile& bad : cases) {
            SCOPED_TRACE(bad.what);
            const std::string file = writeFile("scan.ply", bad.contents);
            // A fresh cloud with known contents for each case, so that one case which changes it
            // cannot spoil the check of the next.
            ScanCloud cloud = sentinelCloud();
            std::string error;
            EXPECT_FALSE(readPly(file, cloud, error));
            EXPECT_EQ(error, file + ": " + bad.message);
            EXPECT_TRUE(isSentinel(cloud));
        }
    }
};

// ---------------------------------------------------------------------------
// Valid files

TEST_F(PlyFormatTest, ReadsVerticesAmongOtherPropertiesAndElements) {
    // A face element before the vertices (lists and a scalar), an edge
    // element after them, and vertex properties of every type around x, y, z,
    // the normals and float colours (with alpha).
    const Element faces{"face",
                        {{"int", "vertex_indices", "uchar"}, {"short", "flags"}},
                        {{3, 0, 1, 2, -7}, {4, 2, 1, 0, 2, 9}, {0, 5}}};
    // Both rows end in a scalar behind a list, with two items in the first row and none in the
    // second. The records thus differ in length, and the second is read correctly only if the list
    // of the first was measured by its own count.
    const Element vertices{"vertex",
                           {{"char", "c"},
                            {"float", "x"},
                            {"uint8", "u8"},
                            {"float64", "y"},
                            {"ushort", "us"},
                            {"float32", "z"},
                            {"int32", "i"},
                            {"uint", "u"},
                            {"int16", "s"},
                            {"float", "nx"},
                            {"float", "ny"},
                            {"float", "nz"},
                            {"float", "red"},
                            {"float", "green"},
                            {"float", "blue"},
                            {"float", "alpha"},
                            {"int", "tags", "uint16"},
                            {"int8", "last"}},
                           {{-5, 1.5, 200, 0.1, 65535, -3,   -100000, 4000000000.0, -300, 0,
                             0,  1,   0,   0.5, 1,     0.25, 2,       10,           11,   -1},
                            {127, -2, 0, 1e-300, 0, 1e10, 0, 0, 0, 0.6, 0.8, 0, 1, 1, 1, 1, 0, 0}}};
    const Element edges{"edge", {{"int", "ends", "uchar"}}, {{2, 0, 1}}};

    for (PlyEncoding encoding : kEncodings) {
        SCOPED_TRACE(encodingName(encoding));
        // The extra lines carry nothing that belongs in the cloud and must be passed over without
        // disturbing the count of elements and properties.
        const std::string file = writeFile("scan.ply", makePly(encoding, {faces, vertices, edges},
                                                               "comment made by hand\n"
                                                               "obj_info scanner 7\n"));
        ScanCloud cloud;
        std::string error;
        ASSERT_TRUE(readPly(file, cloud, error)) << error;
        // An assertion that stops the test, since the comparisons below mean little with the wrong
        // number of points.
        ASSERT_EQ(cloud.size(), 2u);
        // Float properties hold the float nearest to the value, in text too.
        EXPECT_EQ(cloud.positions, (std::vector<double>{1.5, 0.1, -3, -2, 1e-300, 1e10}));
        EXPECT_EQ(cloud.normals, (std::vector<double>{0, 0, 1, 0.6f, 0.8f, 0}));
        // Three channels per point: the alpha values 0.25 and 1 are read past and not kept.
        EXPECT_EQ(cloud.colours, (std::vector<float>{0, 0.5f, 1, 1, 1, 1}));
        EXPECT_EQ(cloud.colourType, ScanColourType::Float);
    }
}

TEST_F(PlyFormatTest, SkipsLargeElementsBeforeTheVertices) {
    // More than a megabyte of faces, so that lists straddle the reader's buffer.
    constexpr int kFaces = 100000;
    // In binary this face takes 1 + 3 * 4 + 1 = 14 bytes, so 100000 of them make 1.4 million
    // bytes. As 14 divides no power of two, the faces drift against the blocks of a buffer of such
    // a size instead of meeting its edge at the same place.
    const Element oneFace{
        "face", {{"int", "vertex_indices", "uchar"}, {"uchar", "flag"}}, {{3, 0, 1, 2, 1}}};
    Element faces = oneFace;
    // Goes into the header only. The element still has a single record, whose encoding is made
    // once and repeated as text below, rather than building 100000 records.
    faces.announced = kFaces;
    for (PlyEncoding encoding : kEncodings) {
        SCOPED_TRACE(encodingName(encoding));
        std::string text = makeHeader(encoding, {faces, simpleVertices()});
        const std::string face = makeBody(encoding, {oneFace});
        for (int i = 0; i < kFaces; ++i)
            text += face;
        const std::string file =
            writeFile("scan.ply", text + makeBody(encoding, {simpleVertices()}));
        ScanCloud cloud;
        std::string error;
        ASSERT_TRUE(readPly(file, cloud, error)) << error;
        // Exact values here show that the skipping ended on the right byte: one byte more or less
        // would mix up every coordinate.
        EXPECT_EQ(cloud.positions, (std::vector<double>{1, 2, 3, -4.5, 0.25, 6, 7, 8, -9.75}));
    }
}

TEST_F(PlyFormatTest, ReadsUcharColoursWithoutNormals) {
    // The coordinates are double here, in contrast to the mixed types elsewhere, and alpha has the
    // values 9 and 0, which must show up nowhere in the colours.
    const Element vertices{"vertex",
                           {{"double", "x"},
                            {"double", "y"},
                            {"double", "z"},
                            {"uchar", "red"},
                            {"uchar", "green"},
                            {"uchar", "blue"},
                            {"uchar", "alpha"}},
                           {{1, 2, 3, 0, 128, 255, 9}, {4, 5, 6, 1, 2, 3, 0}}};
    for (PlyEncoding encoding : kEncodings) {
        SCOPED_TRACE(encodingName(encoding));
        const std::string file = writeFile("scan.ply", makePly(encoding, {vertices}));
        ScanCloud cloud;
        std::string error;
        ASSERT_TRUE(readPly(file, cloud, error)) << error;
        EXPECT_EQ(cloud.positions, (std::vector<double>{1, 2, 3, 4, 5, 6}));
        EXPECT_FALSE(cloud.hasNormals());
        // A byte becomes itself divided by 255.0f. The expectation uses the same float division,
        // so == is exact: 128 gives about 0.50196 and 255 gives 1.
        EXPECT_EQ(cloud.colours,
                  (std::vector<float>{0, 128 / 255.0f, 1, 1 / 255.0f, 2 / 255.0f, 3 / 255.0f}));
        EXPECT_EQ(cloud.colourType, ScanColourType::UChar);
    }
}

TEST_F(PlyFormatTest, ReadsHeaderVariants) {
    // Windows line ends, a blank header line, a version written "1", a
    // vertex count of zero and an element without properties.
    const std::string text =
        "ply\r\nformat ascii 1\r\ncomment x\r\n\r\nelement nothing 5\r\n"
        "element vertex 1\r\nproperty float x\r\nproperty float y\r\nproperty float z\r\n"
        "end_header\r\n+1 -2 3e2\r\n\r\n";
    // The five records of "nothing" have no properties and so take no lines in the body: the first
    // body line already belongs to the vertex. That line also tests a leading plus sign and an
    // exponent, and the blank line after it must not count as surplus data.
    ScanCloud cloud;
    std::string error;
    ASSERT_TRUE(readPly(writeFile("a.ply", text), cloud, error)) << error;
    EXPECT_EQ(cloud.positions, (std::vector<double>{1, -2, 300}));

    // Keeps the three properties, which the reader demands even when there are no vertices.
    Element empty = simpleVertices();
    empty.records.clear();
    for (PlyEncoding encoding : kEncodings) {
        // Starts from a filled cloud, so the read has to clear it. With an empty cloud, a reader
        // that left its argument alone would pass as well.
        cloud = sentinelCloud();
        ASSERT_TRUE(readPly(writeFile("b.ply", makePly(encoding, {empty})), cloud, error));
        EXPECT_TRUE(cloud.empty());
        EXPECT_FALSE(cloud.hasColours());
    }
}

// ---------------------------------------------------------------------------
// Refused files

std::vector<BadFile> badFiles() {
    using E = PlyEncoding;
    std::vector<BadFile> cases;
    const Element v = simpleVertices();  // 16 bytes per binary record
    const std::string headerLE = makeHeader(E::BinaryLittleEndian, {v});
    const std::string bodyLE = makeBody(E::BinaryLittleEndian, {v});
    // Where the body starts, and so the base of the byte positions below, which count from 0 at
    // the start of the file. It holds only for headers as long as this one.
    const std::size_t h = headerLE.size();

    // The header announces more vertices than the body holds.
    Element lie = v;
    // The three records take 48 bytes, so the file ends exactly where vertex 4 should start. At
    // such a boundary the message says "before"; a cut within a record says "inside".
    lie.announced = 100;
    // Made anew, because "100" has two characters more than "3" and h would point to the wrong
    // byte.
    std::string lieHeader = makeHeader(E::BinaryLittleEndian, {lie});
    cases.push_back(
        {"binary count lie", lieHeader + bodyLE,
         "byte " + std::to_string(lieHeader.size() + 48) + ": file ends before vertex 4 of 100"});
    cases.push_back({"big-endian count lie", makePly(E::BinaryBigEndian, {lie}),
                     "byte " + std::to_string(makeHeader(E::BinaryBigEndian, {lie}).size() + 48) +
                         ": file ends before vertex 4 of 100"});
    // Three doubles for each of so many points would take 24 terabytes. The reader must therefore
    // find the end of the file without first asking for memory by the announced count.
    lie.announced = 1000000000000;
    lieHeader = makeHeader(E::BinaryLittleEndian, {lie});
    cases.push_back({"a million million vertices", lieHeader + bodyLE,
                     "byte " + std::to_string(lieHeader.size() + 48) +
                         ": file ends before vertex 4 of 1000000000000"});
    cases.push_back({"ascii count lie", makePly(E::Ascii, {lie}),
                     "line 11: file ends before vertex 4 of 1000000000000"});
    // Of the 40 bytes, 32 are two whole vertices and 8 are half of the third. The position is the
    // start of the broken record, not the end of the file.
    cases.push_back({"truncated binary body", headerLE + bodyLE.substr(0, 40),
                     "byte " + std::to_string(h + 32) + ": file ends inside vertex 3 of 3"});
    // Surplus is refused as well as shortage: a count that is too small would otherwise drop
    // points without a word.
    cases.push_back({"body longer than announced", headerLE + bodyLE + "xx",
                     "byte " + std::to_string(h + 48) +
                         ": 2 more bytes after the last vertex (the header announces 3 "
                         "vertices)"});
    cases.push_back({"ascii body longer than announced", makePly(E::Ascii, {v}) + "1 2 3\n",
                     "line 11: data after the last vertex (the header announces 3 vertices)"});

    // Elements before the vertices are skipped by their own sizes.
    const Element faces{"face", {{"int", "idx", "uchar"}}, {{3, 0, 1, 2}, {1, 5}}};
    // The faces come first here, so both their skipping and the errors in them are met before any
    // vertex is read.
    const std::string facesHeader = makeHeader(E::BinaryLittleEndian, {faces, v});
    // The first face whole, then a second one whose list claims 200 items.
    const std::string firstFace = makeBody(E::BinaryLittleEndian, {faces}).substr(0, 13);
    // The byte c8 is a uchar length of 200, which calls for 800 bytes of int items where 30
    // follow. The first face takes 1 + 3 * 4 = 13 bytes, hence the position of the second.
    cases.push_back(
        {"truncated list before the vertices",
         facesHeader + firstFace + '\xc8' + std::string(30, '\0'),
         "byte " + std::to_string(facesHeader.size() + 13) + ": file ends inside face 2 of 2"});
    // Its one record is empty because only the header is made from it, giving "1 of 1". makeBody
    // could not write the record, as a length of -1 does not convert to a size.
    const Element negative{"face", {{"int", "idx", "int"}}, {{}}};
    const std::string negativeHeader = makeHeader(E::BinaryBigEndian, {negative, v});
    std::string minusOne;
    putValue(minusOne, PlyType::Int32, -1, true);
    // Whole vertices follow the bad length, so the refusal cannot come from a file that is merely
    // too short.
    cases.push_back({"negative list length",
                     negativeHeader + minusOne + makeBody(E::BinaryBigEndian, {v}),
                     "byte " + std::to_string(negativeHeader.size()) +
                         ": face 1 of 1: list idx has negative length -1"});
    cases.push_back({"ascii list shorter than its length",
                     makeHeader(E::Ascii, {faces, v}) + "3 0 1\n",
                     "line 10: face 1 of 2: 3 values do not match its properties and list "
                     "lengths"});
    // The length has to fit the count type given in the header, here uchar, even though text has
    // room for larger numbers.
    cases.push_back({"ascii list length too large for its type",
                     makeHeader(E::Ascii, {faces, v}) + "256 0\n",
                     "line 10: face 1 of 2: list length '256' of idx is not a whole number "
                     "0..255"});

    // Records with the wrong number of values.
    const std::string asciiHeader = makeHeader(E::Ascii, {v});  // 7 lines
    // Each vertex has a line of its own. The reader may not borrow the missing value from the next
    // line, which would give wrong points instead of an error.
    cases.push_back({"too few values", asciiHeader + "1 2 3\n4 5\n6 7 8\n",
                     "line 9: vertex 2 of 3: expected 3 values, found 2"});
    cases.push_back({"too many values", asciiHeader + "1 2 3 4\n",
                     "line 8: vertex 1 of 3: expected 3 values, found 4"});

    // Values that are no numbers, or no usable ones.
    cases.push_back({"word for a number", asciiHeader + "1 2 3\n4 five 6\n",
                     "line 9: vertex 2 of 3: y: 'five' is not a number"});
    // The whole word must be a number. A parser that stops at the first character it cannot use
    // would take this as 1.2, and "3x" below as 3.
    cases.push_back({"two points", asciiHeader + "1.2.3 2 3\n",
                     "line 8: vertex 1 of 3: x: '1.2.3' is not a number"});
    cases.push_back({"number and junk", asciiHeader + "1 2 3x\n",
                     "line 8: vertex 1 of 3: z: '3x' is not a number"});
    // The word nan does parse as a number, so it is refused later, by the check on coordinates,
    // and with a different message than a word such as "five".
    cases.push_back({"ascii NaN", asciiHeader + "1 2 3\nnan 5 6\n",
                     "line 9: vertex 2 of 3: coordinate x is nan"});
    cases.push_back({"ascii infinity", asciiHeader + "1 -inf 3\n",
                     "line 8: vertex 1 of 3: coordinate y is -inf"});
    // Values that a double holds but not the float they are kept in, and
    // numbers beyond a double.
    cases.push_back({"float property beyond a float", asciiHeader + "1e300 2 3\n",
                     "line 8: vertex 1 of 3: x: '1e300' does not fit a float"});
    // The smallest positive double is about 4.9e-324. The value is refused instead of being turned
    // into 0.
    cases.push_back({"underflowing number", asciiHeader + "1 1e-400 3\n",
                     "line 8: vertex 1 of 3: y: '1e-400' is out of the range of a double"});
    cases.push_back({"hexadecimal number", asciiHeader + "0x10 2 3\n",
                     "line 8: vertex 1 of 3: x: '0x10' is not a number"});
    // 3.5e38 is just above the largest float, about 3.4028e38, while the double property itself
    // holds it without trouble.
    const Element doubleNormals{"vertex",
                                {{"float", "x"},
                                 {"float", "y"},
                                 {"float", "z"},
                                 {"double", "nx"},
                                 {"double", "ny"},
                                 {"double", "nz"}},
                                {{0, 0, 0, 0, 0, 1}, {0, 0, 0, 3.5e38, 0, 0}}};
    // A record has 3 * 4 + 3 * 8 = 36 bytes, so vertex 2 starts at 36 and its nx, behind three
    // floats, 12 bytes later. A bad value is reported at its own byte, unlike a cut, which is
    // reported at the start of the record.
    cases.push_back(
        {"double normal beyond a float", makePly(E::BinaryLittleEndian, {doubleNormals}),
         "byte " +
             std::to_string(makeHeader(E::BinaryLittleEndian, {doubleNormals}).size() + 36 + 12) +
             ": vertex 2 of 2: normal nx 3.5e+38 does not fit a float"});
    cases.push_back({"ascii double normal beyond a float", makePly(E::Ascii, {doubleNormals}),
                     "line 12: vertex 2 of 2: normal nx 3.5e+38 does not fit a float"});
    // Row 1, column 2 is z of vertex 2, at 16 + 12 bytes into the body. The header does not depend
    // on the values, so h still holds.
    Element nan = v;
    nan.records[1][2] = std::numeric_limits<double>::quiet_NaN();
    cases.push_back(
        {"binary NaN", makePly(E::BinaryLittleEndian, {nan}),
         "byte " + std::to_string(h + 16 + 12) + ": vertex 2 of 3: coordinate z is nan"});
    // Row 2, column 1 is y of vertex 3: two records of 16 bytes and the 4 bytes of x come before
    // it.
    Element infinite = v;
    infinite.records[2][1] = -std::numeric_limits<double>::infinity();
    cases.push_back({"binary infinity", makePly(E::BinaryBigEndian, {infinite}),
                     "byte " + std::to_string(makeHeader(E::BinaryBigEndian, {v}).size() + 32 + 4) +
                         ": vertex 3 of 3: coordinate y is -inf"});
    Element normals{"vertex",
                    {{"float", "x"},
                     {"float", "y"},
                     {"float", "z"},
                     {"float", "nx"},
                     {"float", "ny"},
                     {"float", "nz"}},
                    {{0, 0, 0, 0, std::numeric_limits<double>::quiet_NaN(), 1}}};
    // Normals must be finite just as coordinates must. ny is the fifth float, so 16 bytes stand
    // before it.
    cases.push_back({"NaN normal", makePly(E::BinaryLittleEndian, {normals}),
                     "byte " +
                         std::to_string(makeHeader(E::BinaryLittleEndian, {normals}).size() + 16) +
                         ": vertex 1 of 1: normal ny is nan"});
    Element floatColours{"vertex",
                         {{"float", "x"},
                          {"float", "y"},
                          {"float", "z"},
                          {"float", "red"},
                          {"float", "green"},
                          {"float", "blue"}},
                         {{0, 0, 0, 0.5, 1.5, 0}}};
    cases.push_back({"float colour above 1", makePly(E::Ascii, {floatColours}),
                     "line 11: vertex 1 of 1: colour green 1.5 is outside 0..1"});
    Element byteColours{"vertex",
                        {{"float", "x"},
                         {"float", "y"},
                         {"float", "z"},
                         {"uchar", "red"},
                         {"uchar", "green"},
                         {"uchar", "blue"}},
                        {{0, 0, 0, 1, 2, 256}}};
    // Possible in text only: one byte cannot hold 256.
    cases.push_back({"ascii uchar colour of 256", makePly(E::Ascii, {byteColours}),
                     "line 11: vertex 1 of 1: colour blue 256 is not a whole number 0..255"});

    // Headers that are wrong.
    cases.push_back({"empty file", "", "empty file (not a PLY file)"});
    cases.push_back({"not PLY", "solid cube\nfacet normal 0 0 1\n",
                     "line 1: not a PLY file (it does not start with 'ply')"});
    // Ten thousand bytes without a line end, so there is no first line to name and the message
    // comes without a position, unlike the text file above.
    cases.push_back({"binary junk", std::string(10000, '\x01'),
                     "not a PLY file (it does not start with 'ply')"});
    cases.push_back({"unknown format", "ply\nformat binary_middle_endian 1.0\n",
                     "line 2: unknown format 'binary_middle_endian'"});
    cases.push_back({"other version", "ply\nformat ascii 2.0\n",
                     "line 2: unsupported PLY version '2.0' (1.0 is read)"});
    cases.push_back({"header beyond a megabyte",
                     "ply\nformat ascii 1.0\ncomment " + std::string(1 << 20, 'c') + "\n",
                     "line 3: no end_header within the first 1048576 bytes"});
    cases.push_back({"no end_header", "ply\nformat ascii 1.0\nelement vertex 1\n",
                     "file ends inside the header (no end_header line)"});
    cases.push_back({"no format", "ply\nelement vertex 0\nend_header\n",
                     "line 3: end_header before any format line"});
    cases.push_back({"unknown keyword", "ply\nformat ascii 1.0\nelements vertex 1\n",
                     "line 3: unknown header keyword 'elements'"});
    cases.push_back({"property first", "ply\nformat ascii 1.0\nproperty float x\n",
                     "line 3: property before any element"});
    cases.push_back({"unknown type",
                     "ply\nformat ascii 1.0\nelement vertex 1\nproperty float128 x\n",
                     "line 4: unknown property type 'float128'"});
    cases.push_back({"float list count",
                     "ply\nformat ascii 1.0\nelement face 1\nproperty list float int i\n",
                     "line 4: list count type 'float' is not an integer type"});
    cases.push_back({"bad element count", "ply\nformat ascii 1.0\nelement vertex -3\n",
                     "line 3: element count '-3' is not a whole number"});
    // The types differ and the names alone clash, which is enough: it would be unclear which of
    // the two is x.
    cases.push_back({"property twice",
                     "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n"
                     "property double x\n",
                     "line 5: second property named 'x' in element 'vertex'"});
    cases.push_back({"no vertices", makePly(E::Ascii, {faces}), "no vertex element"});
    // The line is that of the element, as a property that is not there has no line. This and the
    // cases below need no records, because the header is refused before any body is read.
    cases.push_back({"missing z",
                     makePly(E::Ascii, {{"vertex", {{"float", "x"}, {"float", "y"}}, {}}}),
                     "line 3: element vertex has no property z"});
    // Here the property exists, so its own line is named. A list could hold any number of values
    // where one coordinate is needed.
    cases.push_back(
        {"x as a list",
         makePly(E::Ascii,
                 {{"vertex", {{"float", "x", "uchar"}, {"float", "y"}, {"float", "z"}}, {}}}),
         "line 4: property x of element vertex is a list"});
    // A point needs all three normal components or none of them.
    cases.push_back(
        {"two normal components",
         makePly(
             E::Ascii,
             {{"vertex",
               {{"float", "x"}, {"float", "y"}, {"float", "z"}, {"float", "nx"}, {"float", "ny"}},
               {}}}),
         "line 3: element vertex has only some of nx, ny, nz"});
    cases.push_back({"16-bit colours",
                     makePly(E::Ascii, {{"vertex",
                                         {{"float", "x"},
                                          {"float", "y"},
                                          {"float", "z"},
                                          {"ushort", "red"},
                                          {"ushort", "green"},
                                          {"ushort", "blue"}},
                                         {}}}),
                     "line 7: colour property red has type ushort (uchar, float or double "
                     "read)"});
    // Each type would be accepted if used for all three. Mixed, they leave no single colour type
    // for the cloud, and since no one line is to blame the element is named.
    cases.push_back({"mixed colour types",
                     makePly(E::Ascii, {{"vertex",
                                         {{"float", "x"},
                                          {"float", "y"},
                                          {"float", "z"},
                                          {"uchar", "red"},
                                          {"float", "green"},
                                          {"uchar", "blue"}},
                                         {}}}),
                     "line 3: colour properties mix uchar and float types"});
    return cases;
}

TEST_F(PlyFormatTest, RefusesMalformedFilesWithPositionAndReasonAndLoadsNothing) {
    expectRefused(badFiles());
}

// The first message ends with the system's own text for a path that does not exist. A directory
// gets a message of its own. One cloud serves both calls and must still be untouched after them.
TEST_F(PlyFormatTest, RefusesWhatIsNoFile) {
    ScanCloud cloud = sentinelCloud();
    std::string error;
    EXPECT_FALSE(readPly(path("missing.ply"), cloud, error));
    EXPECT_EQ(error, path("missing.ply") + ": cannot open: No such file or directory");
    EXPECT_FALSE(readPly(dir_, cloud, error));
    EXPECT_EQ(error, dir_ + ": is a directory");
    EXPECT_TRUE(isSentinel(cloud));
}

// ---------------------------------------------------------------------------
// Elements after the vertices: read in full like every other

// Byte offsets of a binary element's records within its body, and the end.
std::vector<std::size_t> recordOffsets(const Element& e) {
    // Holds one entry more than there are records, the last being the size of the body. The faces
    // used below, with 3 and 4 int indices after a uchar length, give 0, 13 and 30.
    std::vector<std::size_t> offsets{0};
    for (const std::vector<double>& r : e.records) {
        std::size_t size = 0;
        std::size_t i = 0;
        for (const Prop& p : e.props) {
            if (p.countType.empty()) {
                size += plyTypeSize(typeNamed(p.type));
                ++i;
            } else {
                // A list takes 1 + n numbers of the record, but its size in bytes comes from two
                // types: the length in the count type and n items in the item type.
                const std::size_t n = static_cast<std::size_t>(r.at(i));
                size += plyTypeSize(typeNamed(p.countType)) + n * plyTypeSize(typeNamed(p.type));
                i += 1 + n;
            }
        }
        offsets.push_back(offsets.back() + size);
    }
    return offsets;
}

// Copies the element with record k alone, so the line is written by the same code as whole bodies
// and has its line end.
std::string plyLineOf(const Element& e, std::size_t k) {
    Element one = e;
    one.records = {e.records.at(k)};
    return makeBody(PlyEncoding::Ascii, {one});
}

// A PLY file of vertices and then faces, cell lists or materials, cut,
// corrupted or with surplus vertices: each refused with the place and the
// reason, nothing loaded.
std::vector<BadFile> badTrailingElements() {
    using E = PlyEncoding;
    const Element v = simpleVertices();  // 16 bytes per binary record, 48 in all
    const Element faces{
        "face", {{"int", "vertex_indices", "uchar"}}, {{3, 0, 1, 2}, {4, 0, 1, 2, 0}}};
    // The middle list is empty: one byte in binary, and a line with the single value 0 in text.
    // The record offsets are 0, 5, 6 and 11.
    const Element grid{"cell_list", {{"int", "vertex_indices", "uchar"}}, {{1, 0}, {0}, {1, 2}}};
    // Every record has the same size, 4 + 1 = 5 bytes, in contrast to the two elements with lists.
    const Element materials{
        "material", {{"float", "shine"}, {"uchar", "kind"}}, {{0.5, 1}, {0.25, 2}}};
    std::vector<BadFile> cases;

    for (const Element& t : {faces, grid, materials}) {
        const std::string n = std::to_string(t.records.size());
        // Binary: cut at every byte of the trailing element; the message
        // names the first record that is not whole, at its first byte.
        for (E encoding : {E::BinaryLittleEndian, E::BinaryBigEndian}) {
            const std::string header = makeHeader(encoding, {v, t});
            const std::string vertices = makeBody(encoding, {v});
            const std::string body = makeBody(encoding, {t});
            const std::vector<std::size_t> offsets = recordOffsets(t);
            // Stops short of the full size, at which the file would be whole and valid. Cut 0
            // leaves the vertices complete and the trailing element without a byte.
            for (std::size_t cut = 0; cut < body.size(); ++cut) {
                std::size_t k = 0;
                // Finds the record that holds the cut. The last offset is the size of the body and
                // so greater than any cut, which ends the loop. For the faces, cut 12 stays at
                // record 0 and reads "inside face 1", while cut 13 moves on to record 1 and reads
                // "before face 2".
                while (offsets[k + 1] <= cut)
                    ++k;
                cases.push_back({"binary " + t.name + " cut at " + std::to_string(cut),
                                 header + vertices + body.substr(0, cut),
                                 "byte " + std::to_string(header.size() + 48 + offsets[k]) +
                                     ": file ends " + (cut == offsets[k] ? "before " : "inside ") +
                                     t.name + " " + std::to_string(k + 1) + " of " + n});
            }
        }
        // Text: cut after each whole line and inside the last line kept.
        const std::string header = makeHeader(E::Ascii, {v, t});
        const std::string vertices = makeBody(E::Ascii, {v});
        // The 3 is for the vertex lines. With the 9 header lines of the faces this gives 13, and
        // with the 10 of the materials 14.
        const std::size_t firstLine =
            1 + static_cast<std::size_t>(std::count(header.begin(), header.end(), '\n')) + 3;
        std::string kept;
        for (std::size_t k = 0; k < t.records.size(); ++k) {
            const std::string line = plyLineOf(t, k);
            const std::string place = "line " + std::to_string(firstLine + k) + ": ";
            const std::string record = t.name + " " + std::to_string(k + 1) + " of " + n;
            // Taken before the current line joins kept, so it ends just before record k. Both
            // cases of this round start from it.
            const std::string before = header + vertices + kept;
            kept += line;
            cases.push_back({"ascii " + t.name + " without line " + std::to_string(k + 1), before,
                             place + "file ends before " + record});
            if (line.find(' ') == std::string::npos) continue;  // one value: nothing to cut
            // Drops the last value together with the line end: "3 0 1 2" becomes "3 0 1". The
            // final line then has no line end, but it must still be read as a record and judged by
            // its values.
            const std::string cutLine = line.substr(0, line.rfind(' '));
            const std::size_t values =
                static_cast<std::size_t>(std::count(cutLine.begin(), cutLine.end(), ' ') + 1);
            // A material has a fixed number of values, which the message can name. With lists the
            // number depends on the line itself, so only the number found is given.
            cases.push_back(
                {"ascii " + t.name + " line " + std::to_string(k + 1) + " cut", before + cutLine,
                 place + record + ": " +
                     (t.name == "material"
                          ? "expected 2 values, found 1"
                          : std::to_string(values) + " values do not match its properties and list "
                                                     "lengths")});
        }
    }

    // Corrupted records.
    const std::string faceHeader = makeHeader(E::Ascii, {v, faces});  // 9 lines
    const std::string vertexLines = makeBody(E::Ascii, {v});
    cases.push_back({"ascii face that is no face",
                     faceHeader + vertexLines + "3 0 1 2\nthis is not a face\n",
                     "line 14: face 2 of 2: list length 'this' of vertex_indices is not a whole "
                     "number 0..255"});
    // The count of values is right here, so what refuses the line is the check of each value
    // against its type, although no index ends up in the cloud.
    cases.push_back({"ascii face index that is no int",
                     faceHeader + vertexLines + "3 0 1.5 2\n4 0 1 2 0\n",
                     "line 13: face 1 of 2: vertex_indices: '1.5' is not a whole number "
                     "-2147483648..2147483647 (int)"});
    // The length 4 asks for five values in all and the line has six.
    cases.push_back({"ascii face with one index too many",
                     faceHeader + vertexLines + "3 0 1 2\n4 0 1 2 0 7\n",
                     "line 14: face 2 of 2: 6 values do not match its properties and list "
                     "lengths"});
    const std::string materialHeader = makeHeader(E::Ascii, {v, materials});
    cases.push_back({"ascii material of 256", materialHeader + vertexLines + "0.5 1\n0.25 256\n",
                     "line 15: material 2 of 2: kind: '256' is not a whole number 0..255 "
                     "(uchar)"});
    cases.push_back({"ascii material beyond a float",
                     materialHeader + vertexLines + "1e39 1\n0.25 2\n",
                     "line 14: material 1 of 2: shine: '1e39' does not fit a float"});
    cases.push_back({"ascii line after the faces",
                     faceHeader + vertexLines + makeBody(E::Ascii, {faces}) + "3 0 1 2\n",
                     "line 15: data after the last face (the header announces 3 vertices, 2 "
                     "faces)"});
    {
        const std::string header = makeHeader(E::BinaryLittleEndian, {v, faces});
        const std::string vertices = makeBody(E::BinaryLittleEndian, {v});
        std::string body = makeBody(E::BinaryLittleEndian, {faces});
        std::string longer = body;
        // That calls for 800 bytes where 29 are left. Record 1 is reported at its start, right
        // behind the 48 bytes of vertices.
        longer[0] = '\xc8';  // the first face claims 200 indices
        cases.push_back(
            {"binary face claiming too many indices", header + vertices + longer,
             "byte " + std::to_string(header.size() + 48) + ": file ends inside face 1 of 2"});
        std::string shorter = body;
        // Byte 13 is the length of the second face. With 0 there the face ends at byte 14, and of
        // the 30 bytes 16 remain.
        shorter[13] = '\0';  // the second face claims none: 16 bytes are left over
        cases.push_back({"binary face claiming too few indices", header + vertices + shorter,
                         "byte " + std::to_string(header.size() + 48 + 14) +
                             ": 16 more bytes after the last face (the header announces 3 "
                             "vertices, 2 faces)"});
        const std::string materialBinary = makeHeader(E::BinaryBigEndian, {v, materials});
        // Two materials of 5 bytes each make the 10. The single byte left over also tests the
        // singular form of the message.
        cases.push_back({"binary byte after the materials",
                         materialBinary + makeBody(E::BinaryBigEndian, {v, materials}) + "x",
                         "byte " + std::to_string(materialBinary.size() + 48 + 10) +
                             ": 1 more byte after the last material (the header announces 3 "
                             "vertices, 2 materials)"});
    }

    // Surplus vertices before the trailing element, as refused as without it.
    Element one = v;
    // Keeps its three records, so makeBody still writes all of them. The text cases spell out
    // their lines instead.
    one.announced = 1;
    const Element noFaces{"face", {{"int", "vertex_indices", "uchar"}}, {}};
    // The last element has no records, so there is no last face to name and the message speaks of
    // the body.
    cases.push_back({"ascii surplus vertex before no faces",
                     makeHeader(E::Ascii, {one, noFaces}) + "1 2 3\n4 5 6\n",
                     "line 11: data after the body (the header announces 1 vertex, 0 faces)"});
    // The second vertex line is taken for the first face: its 4 is read as a length, which asks
    // for five values where three stand.
    cases.push_back({"ascii surplus vertex before faces",
                     makeHeader(E::Ascii, {one, faces}) + "1 2 3\n4 5 6\n3 0 1 2\n4 0 1 2 0\n",
                     "line 11: face 1 of 2: 3 values do not match its properties and list "
                     "lengths"});
    cases.push_back({"ascii surplus vertex before materials",
                     makeHeader(E::Ascii, {one, materials}) + "1 2 3\n4 5 6\n0.5 1\n0.25 2\n",
                     "line 12: material 1 of 2: expected 2 values, found 3"});
    {
        // Vertex 2 is read as faces: its x (4.5f, 00 00 90 40 little-endian)
        // gives two faces without indices and leaves the rest over.
        const std::string header = makeHeader(E::BinaryLittleEndian, {one, faces});
        const std::string body = makeBody(E::BinaryLittleEndian, {v, faces});
        // Vertex 1 takes 16 bytes, and the next two bytes are zero, so each is a face with length
        // 0. The faces end at byte 18, and of the 48 + 30 = 78 bytes in the body 60 are left.
        cases.push_back({"binary surplus vertices before faces", header + body,
                         "byte " + std::to_string(header.size() + 18) + ": " +
                             std::to_string(body.size() - 18) +
                             " more bytes after the last face (the header announces 1 vertex, 2 "
                             "faces)"});
        const std::string fixedHeader = makeHeader(E::BinaryLittleEndian, {one, materials});
        // The size of a material does not depend on its contents, so the reader takes 16 + 2 * 5 =
        // 26 bytes whatever they hold. Of the 58 in the body, 32 remain.
        cases.push_back({"binary surplus vertices before materials",
                         fixedHeader + makeBody(E::BinaryLittleEndian, {v, materials}),
                         "byte " + std::to_string(fixedHeader.size() + 26) +
                             ": 32 more bytes after the last material (the header announces 1 "
                             "vertex, 2 materials)"});
    }
    return cases;
}

TEST_F(PlyFormatTest, RefusesCutOrCorruptedElementsAfterTheVertices) {
    expectRefused(badTrailingElements());
}

TEST_F(PlyFormatTest, ReadsLongHeadersWhole) {
    // A comment longer than any data line, and tens of thousands of empty
    // elements (each name checked against all before it).
    std::string elements;
    // A line has at most 15 characters, so all of them stay below 930000 bytes and, with the
    // comment, under the limit of 1048576 for a header. More elements or longer names could cross
    // it.
    for (int i = 0; i < 62000; ++i) {
        char name[8];
        // Base 36 makes the names distinct and at most four characters long, so none can be
        // "vertex" and 8 characters are enough room.
        elements +=
            "element " + std::string(name, std::to_chars(name, name + 8, i, 36).ptr) + " 0\n";
    }
    const std::string text = "ply\nformat ascii 1.0\ncomment " + std::string(10000, 'c') + "\n" +
                             elements +
                             "element vertex 1\nproperty float x\nproperty float y\n"
                             "property float z\nend_header\n1 2 3\n";
    ScanCloud cloud;
    std::string error;
    ASSERT_TRUE(readPly(writeFile("long.ply", text), cloud, error)) << error;
    EXPECT_EQ(cloud.positions, (std::vector<double>{1, 2, 3}));
}

// ---------------------------------------------------------------------------
// Writing

// Points that test the exactness of a round trip: awkward doubles (tiny,
// huge, negative zero, no short decimal form), normals, and every colour byte.
ScanCloud awkwardCloud(std::size_t n) {
    ScanCloud cloud;
    // A fixed seed gives the same cloud in every run, so a failure can be repeated.
    std::mt19937_64 random(42);
    const double special[] = {0.0,
                              -0.0,
                              0.1,
                              1.0 / 3.0,
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::denorm_min(),
                              1e300,
                              -1e-300,
                              std::numeric_limits<double>::max(),
                              123456789.123456789};
    for (std::size_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            // Random 52-bit mantissas around zero.
            const double v =
                i < 4 ? special[(3 * i + c) % 10]
                      : (std::bit_cast<double>(random() >> 12 | 0x3ff0000000000000ull) - 1.5) *
                            2000.0;
            cloud.positions.push_back(v);
            // Components from -0.5 up to 0.5 with all their digits. They are not scaled to unit
            // length, so a reader or writer that normalised them would be noticed.
            cloud.normals.push_back(std::bit_cast<double>(random() >> 12 | 0x3ff0000000000000ull) -
                                    1.5);
            // Counts the channels through 0..255 and starts again, so 86 points or more contain
            // every byte value.
            cloud.colours.push_back(static_cast<float>((i * 3 + c) % 256) / 255.0f);
        }
    }
    cloud.colourType = ScanColourType::UChar;
    return cloud;
}

TEST_F(PlyFormatTest, RoundTripIsBitExactInEveryEncoding) {
    // Large enough to cross the reader's and the writer's buffers.
    const ScanCloud cloud = awkwardCloud(40000);
    for (PlyEncoding encoding : kEncodings) {
        SCOPED_TRACE(encodingName(encoding));
        PlyWriteOptions options;
        options.encoding = encoding;
        std::string error;
        const std::string file = path("round.ply");
        ASSERT_TRUE(writePly(file, cloud, options, error)) << error;
        ScanCloud back;
        ASSERT_TRUE(readPly(file, back, error)) << error;
        // Comparing with == would accept 0.0 where -0.0 was written, so a lost sign would go
        // unnoticed.
        EXPECT_TRUE(sameBits(back.positions, cloud.positions));
        EXPECT_TRUE(sameBits(back.normals, cloud.normals));
        EXPECT_EQ(back.colours, cloud.colours);
        EXPECT_EQ(back.colourType, ScanColourType::UChar);
    }
    // All three encodings wrote to the same name, each over the last, and no other file may be
    // left beside it.
    EXPECT_EQ(entries(), std::set<std::string>{"round.ply"});
}

TEST_F(PlyFormatTest, WritesBinaryLittleEndianDoublesByDefault) {
    ScanCloud cloud;
    cloud.positions = {1, 2, 3};
    // Colours are written as uchar although the cloud calls them Float. The 0.5 becomes 127.5 and
    // rounds up to 128, the 80 in the bytes below.
    cloud.colours = {1, 0, 0.5f};
    cloud.colourType = ScanColourType::Float;
    std::string error;
    ASSERT_TRUE(writePly(path("d.ply"), cloud, {}, error)) << error;
    const std::string expected =
        "ply\nformat binary_little_endian 1.0\ncomment written by cloudops\n"
        "element vertex 1\nproperty double x\nproperty double y\nproperty double z\n"
        "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n";
    const std::string bytes = readFile(path("d.ply"));
    // Three doubles of 8 bytes and three colour bytes make the 27.
    ASSERT_EQ(bytes.size(), expected.size() + 27);
    EXPECT_EQ(bytes.substr(0, expected.size()), expected);
    std::string body;
    for (double v : {1.0, 2.0, 3.0})
        putAs<double>(body, v, false);
    // The length is given because the second byte is zero, which would otherwise end the string
    // after the first.
    body += std::string("\xff\x00\x80", 3);
    EXPECT_EQ(bytes.substr(expected.size()), body);
}

TEST_F(PlyFormatTest, FloatPositionsRoundToFloat) {
    const ScanCloud cloud = awkwardCloud(100);
    ScanCloud finite = cloud;
    // Indices 6 to 8 are the third point, with 1e300 and the largest double. The tiny values of
    // the second point may stay, as they fit a float by rounding to 0.
    finite.positions[6] = 0.1;  // max double does not fit a float
    finite.positions[7] = 0.2;
    finite.positions[8] = 0.3;
    for (PlyEncoding encoding : kEncodings) {
        PlyWriteOptions options;
        options.encoding = encoding;
        options.floatPositions = true;
        std::string error;
        ASSERT_TRUE(writePly(path("f.ply"), finite, options, error)) << error;
        ScanCloud back;
        ASSERT_TRUE(readPly(path("f.ply"), back, error)) << error;
        ASSERT_EQ(back.size(), finite.size());
        for (std::size_t i = 0; i < finite.positions.size(); ++i) {
            // The expected value makes the same trip through float, so == is exact. The option
            // narrows the normals as well as the positions.
            ASSERT_EQ(back.positions[i],
                      static_cast<double>(static_cast<float>(finite.positions[i])))
                << i;
            ASSERT_EQ(back.normals[i], static_cast<double>(static_cast<float>(finite.normals[i])));
        }
        // The unchanged cloud still has its third point. Messages count points from 1, hence
        // "point 3" for index 2.
        EXPECT_FALSE(writePly(path("f.ply"), cloud, options, error));
        EXPECT_EQ(error, path("f.ply") + ": point 3 does not fit float coordinates");
    }
}

TEST_F(PlyFormatTest, WritesOnlyTheKeptPoints) {
    const ScanCloud cloud = awkwardCloud(1000);
    std::vector<bool> mask(cloud.size());
    // Keeps the points 0, 3, 6 and so on up to 999, which makes 334.
    for (std::size_t i = 0; i < mask.size(); i += 3)
        mask[i] = true;
    PlyWriteOptions options;
    options.keep = keepMaskFilter(mask);
    std::string error;
    ASSERT_TRUE(writePly(path("k.ply"), cloud, options, error)) << error;
    ScanCloud back;
    ASSERT_TRUE(readPly(path("k.ply"), back, error)) << error;
    ASSERT_EQ(back.size(), 334u);
    for (std::size_t k = 0; k < back.size(); ++k) {
        for (int c = 0; c < 3; ++c) {
            // The kept point k was point 3k, whose coordinates start at 3 * 3k = 9k. The order of
            // the points must therefore be kept. Comparing the bits tells -0.0 from 0.0.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(back.positions[3 * k + c]),
                      std::bit_cast<std::uint64_t>(cloud.positions[9 * k + c]));
            ASSERT_EQ(back.colours[3 * k + c], cloud.colours[9 * k + c]);
        }
    }
}

TEST_F(PlyFormatTest, RefusesToWriteWhatCouldNotBeReadBack) {
    ScanCloud cloud = awkwardCloud(10);
    // Every refused write below aims at this file, so the check at the end shows that none of them
    // touched it.
    const std::string file = writeFile("keep.ply", "old");
    std::string error;

    ScanCloud nan = cloud;
    // Coordinate 13 is y of the point with index 4, which the message calls point 5.
    nan.positions[13] = std::nan("");
    EXPECT_FALSE(writePly(file, nan, {}, error));
    EXPECT_EQ(error, file + ": point 5 has a coordinate that is not finite");

    ScanCloud badNormal = cloud;
    badNormal.normals[2] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(writePly(file, badNormal, {}, error));
    EXPECT_EQ(error, file + ": point 1 has a normal that is not finite");

    ScanCloud ragged = cloud;
    // One component short, so the normals no longer match the points one to one. The message gives
    // all three lengths.
    ragged.normals.pop_back();
    EXPECT_FALSE(writePly(file, ragged, {}, error));
    EXPECT_EQ(error, file +
                         ": the points to write are inconsistent (30 coordinates, 29 normal "
                         "components, 30 colour channels)");

    // A point left out by the filter is not checked.
    PlyWriteOptions skipNan;
    // The filter is given indices from 0, so 4 is the point that was refused as "point 5" above.
    skipNan.keep = [](std::size_t i) { return i != 4; };
    EXPECT_TRUE(writePly(path("other.ply"), nan, skipNan, error)) << error;

    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(entries(), (std::set<std::string>{"keep.ply", "other.ply"}));
}

TEST_F(PlyFormatTest, FailedWriteKeepsTheExistingFile) {
    const std::string file = writeFile("scan.ply", "old contents");
    std::string error;
    bool written;
    {
        // Lives only for this block, so that the checks below run without the limit. A hundred
        // thousand points need far more than 4096 bytes, so the write must fail on the way.
        FileSizeLimit limit(4096);
        written = writePly(file, awkwardCloud(100000), {}, error);
    }
    EXPECT_FALSE(written);
    // Checks only how the message begins, since what follows the prefix is not fixed by this test.
    EXPECT_EQ(error.rfind(file + ": write failed: ", 0), 0u) << error;
    EXPECT_EQ(readFile(file), "old contents");
    EXPECT_EQ(entries(), std::set<std::string>{"scan.ply"});
}

TEST_F(PlyFormatTest, ColourBytesSurviveFloatConversion) {
    // Runs through all 256 values, because a conversion that cut off instead of rounding could go
    // wrong for just some of them.
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(colourToByte(static_cast<float>(b) / 255.0f), b);
    }
    // Values outside 0..1 go to the nearer end, and NaN, which has no nearer end, becomes 0.
    EXPECT_EQ(colourToByte(-0.5f), 0);
    EXPECT_EQ(colourToByte(2.0f), 255);
    EXPECT_EQ(colourToByte(std::nanf("")), 0);
}

}  // namespace
