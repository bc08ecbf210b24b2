// Binary forms of the geometry value types: exact big-endian bytes, round
// trips through the in-memory streams, short input refused by every reader,
// and the tag checks of the HSL colour.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "data/io/bin_test_devices.h"
#include "data/io/chunk_bytes.h"
#include "geometry/lum_color.h"
#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"
#include "geometry/or_tri.h"
#include "geometry/plane.h"
#include "geometry/vector2.h"
#include "geometry/vector2f.h"

namespace {

using chunk_bytes::be;
using chunk_bytes::Bytes;

// Bit patterns of the doubles and floats used below.
constexpr uint64_t kD0 = 0, kD1 = 0x3FF0000000000000, kDm2 = 0xC000000000000000,
                   kDhalf = 0x3FE0000000000000, kD1p5 = 0x3FF8000000000000,
                   kDmQuarter = 0xBFD0000000000000, kDm2p5 = 0xC004000000000000;
constexpr uint64_t kF0 = 0, kF1 = 0x3F800000, kFm2 = 0xC0000000, kFhalf = 0x3F000000,
                   kFquarter = 0x3E800000;

Bytes doubles(std::initializer_list<uint64_t> bits) {
    Bytes out;
    for (uint64_t b : bits)
        be(out, b, 8);
    return out;
}

Bytes words(std::initializer_list<uint64_t> bits) {
    Bytes out;
    for (uint64_t b : bits)
        be(out, b, 4);
    return out;
}

Bytes writtenBy(const std::function<bool(BinOutput&)>& write) {
    BinMemoryOutput out;
    EXPECT_TRUE(write(out));
    const char* data = out.data();
    return Bytes(data, data + out.size());
}

// One binary form: how a known value is written, its exact bytes, and a read
// of those bytes into a fresh value that answers whether it matches.
struct Form {
    const char* name;
    std::function<bool(BinOutput&)> write;
    Bytes bytes;
    std::function<bool(BinInput&)> read;
    std::function<bool()> matches;
};

struct Values {
    NaxVector vector{1, -2, 0.5};
    Vector2 point{1.5, -0.25};
    Vector2f floatPoint{1.0f, -2.0f};
    Matrix4 matrix{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Plane plane{NaxVector(0, 0, 1), -2.5};
    LumColor color{1.0f, 0.5f, 0.25f, 0.0f};
    LumHSLColor hsl;
    OrTri handle{0xFFFFFFF9u};

    NaxVector vectorIn;
    Vector2 pointIn;
    Vector2f floatPointIn;
    Matrix4 matrixIn;
    Plane planeIn;
    LumColor colorIn;
    LumHSLColor hslIn;
    OrTri handleIn;

    Values() { hsl.setRGB(1.0, 0.0, 0.0); }

    std::vector<Form> forms() {
        // The doubles 1 to 16, by rows: only their top 16 bits are not zero.
        const uint64_t top[16] = {0x3FF0, 0x4000, 0x4008, 0x4010, 0x4014, 0x4018, 0x401C, 0x4020,
                                  0x4022, 0x4024, 0x4026, 0x4028, 0x402A, 0x402C, 0x402E, 0x4030};
        Bytes matrixBytes;
        for (uint64_t t : top)
            be(matrixBytes, t << 48, 8);
        Bytes hslBytes = {0x07, 0x4B, 0xB4, 0x00};
        for (uint64_t b : {kF1, kF0, kF0})
            be(hslBytes, b, 4);
        return {
            {"NaxVector", [this](BinOutput& o) { return vector.write(o); },
             doubles({kD1, kDm2, kDhalf}), [this](BinInput& i) { return vectorIn.read(i); },
             [this] { return vectorIn == vector; }},
            {"Vector2", [this](BinOutput& o) { return point.write(o); },
             doubles({kD1p5, kDmQuarter}), [this](BinInput& i) { return pointIn.read(i); },
             [this] { return pointIn.x == point.x && pointIn.y == point.y; }},
            {"Vector2f", [this](BinOutput& o) { return floatPoint.write(o); }, words({kF1, kFm2}),
             [this](BinInput& i) { return floatPointIn.read(i); },
             [this] { return floatPointIn.x == floatPoint.x && floatPointIn.y == floatPoint.y; }},
            {"Matrix4", [this](BinOutput& o) { return matrix.write(o); }, matrixBytes,
             [this](BinInput& i) { return matrixIn.read(i); },
             [this] { return matrixIn == matrix; }},
            {"Plane", [this](BinOutput& o) { return plane.write(o); },
             doubles({kD0, kD0, kD1, kDm2p5}), [this](BinInput& i) { return planeIn.read(i); },
             [this] { return planeIn == plane; }},
            {"LumColor", [this](BinOutput& o) { return color.write(o); },
             words({kF1, kFhalf, kFquarter, kF0}), [this](BinInput& i) { return colorIn.read(i); },
             [this] { return colorIn == color; }},
            {"LumHSLColor", [this](BinOutput& o) { return hsl.write(o); }, hslBytes,
             [this](BinInput& i) { return hslIn.read(i); },
             [this] {
                 return hslIn.red() == 1.0f && hslIn.green() == 0.0f && hslIn.blue() == 0.0f &&
                        hslIn.hue() == 0.0f && hslIn.saturation() == 1.0f &&
                        hslIn.lightness() == 0.5f;
             }},
            {"OrTri", [this](BinOutput& o) { return handle.write(o); }, words({0xFFFFFFF9}),
             [this](BinInput& i) { return handleIn.read(i); },
             [this] { return handleIn == handle; }},
        };
    }
};

TEST(GeometryBinaryTest, ExactBytesAndRoundTrips) {
    Values v;
    for (const Form& form : v.forms()) {
        SCOPED_TRACE(form.name);
        const Bytes bytes = writtenBy(form.write);
        EXPECT_EQ(bytes, form.bytes);
        BinMemoryInput in(bytes.data(), static_cast<int64_t>(bytes.size()));
        EXPECT_TRUE(form.read(in));
        EXPECT_TRUE(form.matches());
        EXPECT_EQ(in.bytesLeft(), 0);
    }
}

TEST(GeometryBinaryTest, EveryReaderRefusesShortInput) {
    Values v;
    for (const Form& form : v.forms()) {
        for (size_t len = 0; len < form.bytes.size(); ++len) {
            SCOPED_TRACE(std::string(form.name) + " with " + std::to_string(len) + " bytes");
            BinMemoryInput in(form.bytes.data(), static_cast<int64_t>(len));
            EXPECT_FALSE(form.read(in));
            // The stream itself stays good at its end, so the answer must
            // come from the reads.
            EXPECT_TRUE(in.isGood());
        }
    }
}

TEST(GeometryBinaryTest, EveryWriterReportsARefusedDevice) {
    // 800 bytes wait in the buffer, so the next typed write hands them to a
    // device that takes nothing. The matrix's later rows still fit the emptied
    // buffer: the write must fail all the same.
    const Bytes filler(800, 0xAA);
    Values v;
    for (const Form& form : v.forms()) {
        SCOPED_TRACE(form.name);
        RecordingOutput out;
        out.capacity = 0;
        ASSERT_TRUE(out.writeBytes(filler.data(), static_cast<unsigned>(filler.size())));
        EXPECT_FALSE(form.write(out));
    }
}

TEST(GeometryBinaryTest, ShortReadsKeepWhatArrived) {
    // Plane: each value read on its own; the ones that fell short store 0.
    const Bytes planeBytes = doubles({kD1, kDm2, kDhalf, kD1p5});
    Plane plane{NaxVector(7, 7, 7), 7};
    BinMemoryInput planeIn(planeBytes.data(), 20);
    EXPECT_FALSE(plane.read(planeIn));
    EXPECT_EQ(plane, Plane(NaxVector(1, -2, 0), 0));

    // Matrix: rows before the short one stay read, a value of it that
    // arrived too, the rest is untouched.
    Bytes matrixBytes = doubles({kD1, kD1, kD1, kD1, kDm2, kDm2, kDm2, kDm2, kDhalf});
    Matrix4 m = Matrix4::scaling(3.0);
    BinMemoryInput matrixIn(matrixBytes.data(), static_cast<int64_t>(matrixBytes.size()));
    EXPECT_FALSE(m.read(matrixIn));
    EXPECT_EQ(m, Matrix4(1, 1, 1, 1, -2, -2, -2, -2, 0.5, 0, 3, 0, 0, 0, 0, 1));

    // Colour: the floats that arrived stay written, the others keep the
    // default (0.5, 0.5, 0.5, 1).
    const Bytes colorBytes = words({kF1, kFm2, kFquarter, kF0});
    LumColor color;
    BinMemoryInput colorIn(colorBytes.data(), 10);
    EXPECT_FALSE(color.read(colorIn));
    EXPECT_EQ(color, LumColor(1.0f, -2.0f, 0.5f, 1.0f));
}

TEST(GeometryBinaryTest, HslReaderChecksTheTag) {
    EXPECT_EQ(LumHSLColor::kBinaryTag, 0x074BB400);
    struct Case {
        uint32_t tag;
        bool accepted;
    };
    const Case cases[] = {
        {0x074BB400, true},   // type 0x74BB4, version 0
        {0x074BB401, false},  // version 1
        {0x074BB4FF, false},  // version 255
        {0x074BB500, false},  // another type
        {0x000000FF, false},  // type 0
        {0x874BB400, false},  // negative
        {0xFFFFFFFF, false},  // -1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.tag);
        Bytes bytes = words({c.tag, kF0, kF0, kF1});
        BinMemoryInput in(bytes.data(), static_cast<int64_t>(bytes.size()));
        LumHSLColor hsl;
        EXPECT_EQ(hsl.read(in), c.accepted);
        if (c.accepted) {
            // Pure blue, with hue, saturation and lightness recomputed.
            EXPECT_EQ(hsl.blue(), 1.0f);
            EXPECT_EQ(hsl.red(), 0.0f);
            EXPECT_FLOAT_EQ(hsl.hue(), 2.0f / 3.0f);
            EXPECT_EQ(hsl.saturation(), 1.0f);
            EXPECT_EQ(hsl.lightness(), 0.5f);
        } else {
            // A refused record is left white.
            EXPECT_EQ(hsl.red(), 1.0f);
            EXPECT_EQ(hsl.blue(), 1.0f);
            EXPECT_EQ(hsl.lightness(), 1.0f);
        }
    }

    // A good tag with the colour cut short changes nothing either.
    Bytes shortBytes = words({0x074BB400, kF0, kF0, kF1});
    BinMemoryInput in(shortBytes.data(), 12);
    LumHSLColor hsl;
    EXPECT_FALSE(hsl.read(in));
    EXPECT_EQ(hsl.red(), 1.0f);
    EXPECT_EQ(hsl.green(), 1.0f);
    EXPECT_EQ(hsl.lightness(), 1.0f);
}

}  // namespace
