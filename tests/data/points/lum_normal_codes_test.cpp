/*
 * Pins down the 16-bit and 32-bit codes for normals: fixed codes, table entries, the angular
 * error, and what malformed codes and bad input give. The encoders are free functions, while
 * decoding goes through two shared tables that count their users. The fixture takes one use of
 * each table before a test and gives it back afterwards, so a test body starts with a count of one
 * and must balance its own acquires. The threaded test stands outside the fixture because it
 * expects the count to return to zero.
 */
#include "data/points/lum_normal_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace {

// Holds both tables for a test.
class NormalCodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        t2 = Normal2DecodeTable::acquire();
        t4 = Normal4SineTable::acquire();
    }
    void TearDown() override {
        Normal2DecodeTable::release();
        Normal4SineTable::release();
    }
    std::vector<double> decode2(uint16_t code) const {
        const float* e = t2->entry(code);
        return {e[0], e[1], e[2]};
    }
    std::vector<double> decode4(uint32_t code) const {
        std::vector<double> v(3);
        t4->decode(code, v.data());
        return v;
    }
    const Normal2DecodeTable* t2 = nullptr;
    const Normal4SineTable* t4 = nullptr;
};

struct Golden {
    double x, y, z;
    uint16_t code2;
    uint32_t code4;
};

// A 32-bit code splits into an upper part (code >> 14) and a lower part of 14 bits. 0x08001000
// gives 8192 and 4096, the direction (1, 0, 0); a lower part of 8192 turns it to (0, 1, 0), and an
// upper part of 12288 to (0, 0, 1). The last case, a vector about 0.087 long, is too short to
// count as a normal.
TEST_F(NormalCodesTest, GoldenCodes) {
    const Golden cases[] = {
        {1, 0, 0, 16513, 0x08001000u},      {0, 1, 0, 32641, 0x08002000u},
        {0, 0, 1, 0x40C0, 0x0C001000u},     {0, 0, -1, 0x4041, 0x04001000u},
        {0.05, 0.05, 0.05, 0, 0x14005000u},
    };
    for (const Golden& g : cases) {
        EXPECT_EQ(encodeNormal2(g.x, g.y, g.z), g.code2) << g.x << g.y << g.z;
        EXPECT_EQ(encodeNormal4(g.x, g.y, g.z), g.code4) << g.x << g.y << g.z;
        const float f[3] = {float(g.x), float(g.y), float(g.z)};
        EXPECT_EQ(encodeNormal2Floats(f), g.code2);
        EXPECT_EQ(encodeNormal4Floats(f), g.code4);
    }
    EXPECT_EQ(decode2(16513), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(decode4(0x08001000u), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(decode4(0x08002000u), (std::vector<double>{0, 1, 0}));
    // The 16-bit table returns the corner of a cell, not the vector that went in, so straight up
    // comes back tilted by about 1.3 degrees.
    const std::vector<double> up = decode2(32641);
    EXPECT_NEAR(up[0], 0.0221, 1e-4);
    EXPECT_NEAR(up[1], 0.99976, 1e-5);
    EXPECT_EQ(up[2], 0.0);
    // No normal, and the never-written slots: (0, 0, 0) and (0, -1, 0).
    EXPECT_EQ(decode2(0), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(decode4(kNoNormal4), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(decode4(0), (std::vector<double>{0, -1, 0}));
}

TEST_F(NormalCodesTest, TableEntriesAndUseCount) {
    // Up to 16384 the tested entries fit sin((i - 8192) pi / 8192): 12288 is a quarter turn on,
    // 4096 a quarter turn back.
    EXPECT_EQ(t4->sine(0), 0.0f);
    EXPECT_EQ(t4->sine(8192), 0.0f);
    EXPECT_EQ(t4->sine(16384), 0.0f);
    EXPECT_EQ(t4->sine(12288), 1.0f);
    EXPECT_EQ(t4->sine(4096), -1.0f);
    // 20481 is the upper part of 0x14005000 and 24577 lies a quarter turn (4096) above it; zeros
    // in both let that code decode as (0, 0, 0).
    EXPECT_EQ(t4->sine(20481), 0.0f);
    EXPECT_EQ(t4->sine(24577), 0.0f);
    EXPECT_EQ(Normal2DecodeTable::users(), 1);
    EXPECT_EQ(Normal2DecodeTable::acquire(), t2);
    EXPECT_EQ(Normal2DecodeTable::users(), 2);
    // Returns the extra use, so that the release in TearDown stays balanced.
    Normal2DecodeTable::release();
    EXPECT_EQ(Normal2DecodeTable::users(), 1);
}

TEST(NormalTables, SharedAcrossThreadsAndFreedAfterLastUser) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int k = 0; k < 50; ++k) {
                const Normal4SineTable* table = Normal4SineTable::acquire();
                EXPECT_EQ(table->sine(12288), 1.0f);
                Normal4SineTable::release();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(Normal4SineTable::users(), 0);
}

TEST_F(NormalCodesTest, ErrorBoundOverRandomUnitVectors) {
    std::mt19937 rng(12345);
    std::normal_distribution<double> gauss;
    double worst2 = 0.0, worst4 = 0.0;
    for (int i = 0; i < 100000; ++i) {
        double v[3] = {gauss(rng), gauss(rng), gauss(rng)};
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (len < 1e-9) continue;
        for (double& c : v)
            c /= len;
        // The angle in degrees between a decoded vector and v. Dividing by dn allows for a decoded
        // length that is not exactly 1, and the cap at 1 keeps a rounded-up cosine from making
        // acos return NaN.
        const auto angle = [&](const std::vector<double>& d) {
            const double dn = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const double c = (d[0] * v[0] + d[1] * v[1] + d[2] * v[2]) / dn;
            return std::acos(std::min(1.0, c)) * 180.0 / M_PI;
        };
        worst2 = std::max(worst2, angle(decode2(encodeNormal2(v[0], v[1], v[2]))));
        worst4 = std::max(worst4, angle(decode4(encodeNormal4(v[0], v[1], v[2]))));
    }
    // 16 bits: the lower corner of a cell of about 1.41 x 1.41 degrees, so
    // at most its diagonal, 1.99 degrees.
    EXPECT_LT(worst2, 1.991);
    // Rounding to the nearest corner could not err by more than about 0.995 degrees, so a worst
    // case above 1 shows that the lower corner is in use.
    EXPECT_GT(worst2, 1.0);
    // 32 bits: the nearest of steps of 2^-13 pi (0.022 degrees): at most
    // half a diagonal, 0.0156 degrees.
    EXPECT_LT(worst4, 0.0156);
}

TEST_F(NormalCodesTest, MalformedCodesDecodeAsZero) {
    const std::vector<double> zero{0, 0, 0};
    for (uint16_t code : {uint16_t(32769), uint16_t(40000), uint16_t(0xFFFF)})
        EXPECT_EQ(decode2(code), zero) << code;
    // In turn: a lower part beyond 8192, an upper part beyond 16384, the no-normal upper part with
    // a bad lower part, all bits set, and a good code with bit 29 added.
    for (uint32_t code : {8193u, 16385u << 14 | 4096u, 0x5001u << 14 | 8193u, 0xFFFFFFFFu,
                          0x20000000u | 0x08001000u})
        EXPECT_EQ(decode4(code), zero) << std::hex << code;
}

TEST_F(NormalCodesTest, NonFiniteAndOversizedInput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(encodeNormal2(nan, 1, 0), kNoNormal2);
    EXPECT_EQ(encodeNormal4(1, inf, 0), kNoNormal4);
    const float fnan[3] = {0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()};
    EXPECT_EQ(encodeNormal2Floats(fnan), kNoNormal2);
    EXPECT_EQ(encodeNormal4Floats(fnan), kNoNormal4);
    // |y| above 1 is clamped: straight up.
    EXPECT_EQ(encodeNormal2(0, 1.5, 0), 32641);
    EXPECT_EQ(encodeNormal4(0, 3, 0), 0x08002000u);
    EXPECT_EQ(encodeNormal4(0, -3, 0), 0x08000000u);
}

}  // namespace
