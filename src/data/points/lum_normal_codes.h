#pragma once
// The compressed normal codes of the normal arrays, and their shared decode
// tables. The codes are stored data: bit layout, constants and rounding are
// fixed.
//
// 16-bit code: 0 is "no normal"; otherwise c - 1 = lon | lat << 8 with the
// longitude index lon (0..255) and the latitude index lat (0..127), both
// truncated: lon = trunc(atan2(z, x) * 127.9 / pi + 128),
// lat = trunc(asin(y) / (pi / 2) * 63.9 + 64). Steps of about 1.41 degrees.
//
// 32-bit code: latitude index L (0..8192, 4096 the equator) in bits 0..13,
// longitude index M (0..16384, 8192 the +x direction) in bits 14..28, both
// rounded: L = trunc(asin(y) / (pi / 2) * 4095.999 + 4096.5),
// M = trunc(atan2(z, x) * 8191.999 / pi + 8192.5). Steps of 2^-13 pi. The
// no-normal code is 0x14005000 (M 20481, L 4096); code 0 is the ordinary
// direction (0, -1, 0).
//
// Encoding: a vector whose three components are all below 0.1 in magnitude
// gets the no-normal code, and so does one with a component that is not
// finite. The vector is not normalised: the latitude comes from y alone,
// clamped to -1..1. The float forms make the 0.1 test on the floats and
// round the results of atan2 and asin to float before scaling.
//
// Decoding reads a table: a code outside the ranges above (never written by
// the encoders, but possible in a damaged file) decodes as (0, 0, 0).
//
// Each table exists once in the process while at least one user holds it:
// acquire builds it for the first user, release frees it after the last.
// Both take a lock, so arrays may be made and dropped on several threads;
// decoding takes none.

#include <cstdint>

constexpr uint16_t kNoNormal2 = 0;
constexpr uint32_t kNoNormal4 = 0x14005000u;

uint16_t encodeNormal2(double x, double y, double z);
uint16_t encodeNormal2Floats(const float* v);
uint32_t encodeNormal4(double x, double y, double z);
uint32_t encodeNormal4Floats(const float* v);

// 32769 entries of three floats: entry 0 is (0, 0, 0), entry
// 1 + (lat << 8 | lon) the direction (cos l cos p, sin p, cos p sin l) with
// p = (lat - 64) / 63.9 * pi / 2 and l = (lon - 128) / 127.9 * pi.
class Normal2DecodeTable {
public:
    static constexpr int kEntries = 32769;

    static const Normal2DecodeTable* acquire();
    static void release();
    // Users holding the table now.
    static int users();

    // The decoded code; out-of-range codes give (0, 0, 0).
    const float* entry(unsigned code) const {
        return code < kEntries ? entries_[code] : entries_[0];
    }

    // Fills the table (acquire does this for the first user).
    void build();

private:
    Normal2DecodeTable() = default;

    float entries_[kEntries][3];
};

// 24578 floats: S[k] = sin((k - 8192) * 2^-13 * pi) for k = 0..20480 with
// S[0], S[8192] and S[16384] exactly 0, and zeros from 20481 on. A code
// (M, L) decodes to x = S[M + 4096] * w, y = S[L + 4096], z = S[M] * w with
// w = S[L + 8192] (the cosine of the latitude).
class Normal4SineTable {
public:
    static constexpr int kEntries = 24578;

    static const Normal4SineTable* acquire();
    static void release();
    static int users();

    float sine(int k) const { return s_[k]; }
    // The decoded code; out-of-range codes give (0, 0, 0).
    void decode(uint32_t code, double* out) const;

    void build();

private:
    Normal4SineTable() = default;

    float s_[kEntries];
};
