#pragma once
// NaxID: the 128-bit identifier of classes and components, laid out like a
// GUID (32-bit, two 16-bit and eight 8-bit fields). Text forms list the fields
// in that order.

#include <cstdint>

#include "frame/lum_cstring.h"

class BinInput;
class BinOutput;

class NaxID {
public:
    // The null identifier (all bytes 0).
    NaxID() = default;
    NaxID(uint32_t data1, uint16_t data2, uint16_t data3, uint8_t b0, uint8_t b1, uint8_t b2,
          uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7);
    NaxID(uint32_t data1, uint16_t data2, uint16_t data3, const uint8_t* data4);
    NaxID(const NaxID& other) = default;
    virtual ~NaxID() = default;

    static const NaxID& null();

    bool operator==(const NaxID& other) const;
    bool operator!=(const NaxID& other) const { return !(*this == other); }
    // Lexicographic over Data1, Data2, Data3, Data4[0..7], all unsigned.
    bool operator<(const NaxID& other) const;
    NaxID& operator=(const NaxID& other);
    void copyFrom(const NaxID& other);

    uint32_t data1() const { return data1_; }
    uint16_t data2() const { return data2_; }
    uint16_t data3() const { return data3_; }
    // Byte i of Data4; 0 for i outside 0..7.
    uint8_t data4(int i) const { return (i >= 0 && i < 8) ? data4_[i] : 0; }

    bool isValid() const { return !(*this == null()); }
    // Stores a new random (version-4) identifier; false when the system's
    // random source fails, leaving the identifier unchanged.
    bool createNew();
    // The registry's hash: Data1.
    unsigned hash() const { return data1_; }

    // "{0a1b2c3d-0001-00ff-1234-56789abcdef0}": 38 characters, lower-case hex.
    LumCString toText() const;
    // The inverse of toText; anything not 38 characters long, or a piece not
    // starting with a hex digit, gives the null identifier.
    static NaxID fromText(const char* text);
    // "0x%x, 0x%x, ..." over the eleven fields.
    LumCString toCommaText() const;
    // Reads up to 150 characters of comma-separated "%x" pieces; fields from
    // the first missing or bad piece on stay 0.
    static NaxID fromCommaText(const char* text);

    // Binary form, big-endian: Data1 (32 bits), Data2 and Data3 (16 bits
    // each), then the eight bytes of Data4. read answers false and leaves the
    // identifier unchanged when any field cannot be read.
    bool read(BinInput& in);
    // Answers whether the stream took all sixteen bytes and is still good.
    bool write(BinOutput& out) const;

private:
    uint32_t data1_ = 0;
    uint16_t data2_ = 0;
    uint16_t data3_ = 0;
    uint8_t data4_[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};
