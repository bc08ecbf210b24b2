#pragma once
// LumNormal2Array: unit normals in 16 bits each (steps of about 1.41
// degrees, rounded down within a cell; code 0 is "no normal" and reads as
// (0, 0, 0)). Type tag 0x87E6CD.
//
// Stream form, chunked (written through a chunk writer on the output that
// does not close the file):
//   outer chunk 0x87E6CD version 0, holding
//   - codes chunk 40: int32 count c, then c codes as unsigned 16-bit;
//   - flag chunk 50: int32, 1 when the flag is set;
//   - colours chunk 60: the colour block, only when the array has a colour
//     store.

#include "data/points/lum_normal_array.h"

class LumNormal2Array : public LumNormalArray<Normal2Codec> {
public:
    static constexpr int kCodesChunk = 40;
    static constexpr int kFlagChunk = 50;
    static constexpr int kColorsChunk = 60;

    explicit LumNormal2Array(int m = 0) : LumNormalArray(m) {}
    LumNormal2Array(const LumNormal2Array& other) : LumNormalArray(other) {}
    explicit LumNormal2Array(const RealPArray& other) : LumNormalArray(other) {}
    LumNormal2Array& operator=(const LumNormal2Array&) = delete;

    // Every normal through the rotation part of m (orthonormalised; nothing
    // when it is the identity), stored again without normalising.
    bool transform(const Matrix4& m) override;
    // Reads the chunked form (any version of the outer chunk). The result is
    // that of the last codes chunk; false without one, for a count that is
    // negative or more than the chunk holds (the codes then unchanged), or
    // for a failed or cancelled transfer (n then as reserve left it).
    bool read(BinInput& in) override;
    // Codes 1..n without the excluded ones. False when a progress report
    // cancelled the code transfer (the later chunks are still written) or
    // when the output failed.
    bool writeSelection(BinOutput& out, const BitVector* excluded) override;
    // The first m normals (all when m <= 0).
    bool write(BinOutput& out, int m) override;
    RealPArray* copy(bool withColors) const override;

    void swap(LumNormal2Array& other) { swapCodes(other); }

private:
    bool writeForm(BinOutput& out, int m, const BitVector* excluded);
};
