#pragma once
// The three typed point arrays: IntPArray (three ints per point, values
// truncated toward zero), FloatPArray (three floats, the common one) and
// DoublePArray (three doubles). Each answers its class name first, then
// "IRealPArray", then what RealPArray answers.
//
// Stream tags: IntPArray 0x87E2E9; FloatPArray 0x87E2E7 (older form
// 0x87DEFF, read only); DoublePArray 0x87E2E5 (older form 0x87DEFD).

#include "data/points/real_point_array.h"

class IntPArray : public RealPointArray<IntPoint> {
public:
    static constexpr const char kClassName[] = "IntPArray";
    explicit IntPArray(int m = 0) : RealPointArray(m) {}
    IntPArray(const IntPArray& other, bool withColors) : RealPointArray(other, withColors) {}
    explicit IntPArray(const RealPArray& other) : RealPointArray(other) {}
    IntPArray& operator=(const IntPArray& other) {
        RealPointArray::operator=(other);
        return *this;
    }

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }
    RealPArray* copy(bool withColors) const override;
    RealPArray* newArray(int m) const override;
    int matchTag(int tag) const override;
};

class FloatPArray : public RealPointArray<FloatPoint> {
public:
    static constexpr const char kClassName[] = "FloatPArray";
    explicit FloatPArray(int m = 0) : RealPointArray(m) {}
    FloatPArray(const FloatPArray& other, bool withColors) : RealPointArray(other, withColors) {}
    explicit FloatPArray(const RealPArray& other) : RealPointArray(other) {}
    FloatPArray& operator=(const FloatPArray& other) {
        RealPointArray::operator=(other);
        return *this;
    }

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }
    RealPArray* copy(bool withColors) const override;
    RealPArray* newArray(int m) const override;
    int matchTag(int tag) const override;
};

class DoublePArray : public RealPointArray<DoublePoint> {
public:
    static constexpr const char kClassName[] = "DoublePArray";
    explicit DoublePArray(int m = 0) : RealPointArray(m) {}
    DoublePArray(const DoublePArray& other, bool withColors) : RealPointArray(other, withColors) {}
    explicit DoublePArray(const RealPArray& other) : RealPointArray(other) {}
    DoublePArray& operator=(const DoublePArray& other) {
        RealPointArray::operator=(other);
        return *this;
    }

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }
    RealPArray* copy(bool withColors) const override;
    RealPArray* newArray(int m) const override;
    int matchTag(int tag) const override;
};

// Whether `points` holds its points as doubles (a DoublePArray, whichever
// side of the module/host seam made it); false for null.
bool holdsDoubles(const IRealPArray* points);

// A new empty array for positions with room for m points: doubles when
// `doubles`, else floats.
RealPArray* newPositionArray(bool doubles, int m);
