#pragma once
// LumNormal4Array: unit normals in 32 bits each (steps of 2^-13 pi, rounded
// to the nearest; the no-normal code 0x14005000 reads as (0, 0, 0), a slot
// never written as (0, -1, 0)). Type tag 0x87E6CF.
//
// Stream forms, plain (no chunks), chosen by the output's format level:
// - levels 1 to 7: the float point array form (tag 0x87E2E7, count, three
//   float32 per normal as decoded, the scale as float64, the colour block);
// - level 0 or 8 and above: tag 0x87E6CF, count, the codes as unsigned
//   32-bit; nothing follows.
// Both forms are read back.

#include "data/points/lum_normal_array.h"

class LumNormal4Array : public LumNormalArray<Normal4Codec> {
public:
    static constexpr int kFloatFormTag = 0x87E2E7;

    explicit LumNormal4Array(int m = 0) : LumNormalArray(m) {}
    LumNormal4Array(const LumNormal4Array& other) : LumNormalArray(other) {}
    explicit LumNormal4Array(const RealPArray& other) : LumNormalArray(other) {}
    LumNormal4Array& operator=(const LumNormal4Array&) = delete;

    // Every normal through the rotation part of m (orthonormalised; nothing
    // when it is the identity) as a direction, scaled to unit length.
    bool transform(const Matrix4& m) override;
    // Either form. False, with the codes and n unchanged, for an unknown tag
    // or a count that is negative or more than the input holds; false for a
    // short read or a cancelled report (the float form then keeps the
    // normals read so far, none of the earlier ones).
    bool read(BinInput& in) override;
    // Points 1..n without the excluded ones. False when a progress report
    // cancelled the writer or the output failed.
    bool writeSelection(BinOutput& out, const BitVector* excluded) override;
    // The first m normals (all when m <= 0).
    bool write(BinOutput& out, int m) override;
    RealPArray* copy(bool withColors) const override;

    void swap(LumNormal4Array& other) { swapCodes(other); }

private:
    bool writeForm(BinOutput& out, int m, const BitVector* excluded);
    bool readFloatForm(BinInput& in, int c);
};
