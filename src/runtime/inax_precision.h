#pragma once
// INaxPrecision: how many decimal digits a set of numbers needs, from the
// largest magnitude that occurs and the finest resolution to preserve.
// Implemented by LumPrecision; operations that take another descriptor take
// its INaxUnknown part and ask it for "LumPrecision".

#include "frame/nax_object.h"

class BinInput;
class BinOutput;
class NaxVector;

class INaxPrecision : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPrecision";

    // slot 0: copies all fields of the other descriptor (nothing when it is
    // not a LumPrecision); answers this descriptor.
    virtual INaxPrecision* assign(INaxUnknown* other) = 0;
    // slot 1: maximum, resolution, empty and fixed equal (and the digit
    // counts too when fixed).
    virtual bool equals(INaxUnknown* other) = 0;
    // slot 2
    virtual bool isEmpty() = 0;
    // slots 3, 4: digits before and after the decimal point.
    virtual int lMax() = 0;
    virtual int pMax() = 0;
    // slots 5, 6, 7: the largest magnitude, the finest step, their ratio.
    virtual double maximum() = 0;
    virtual double resolution() = 0;
    virtual double range() = 0;
    // slots 8, 9, 10: lower the resolution to the last significant digit of
    // each value as "%g" prints it, or of a number text.
    virtual void addResolutionOf(const NaxVector& v) = 0;
    virtual void addResolutionOf(double x) = 0;
    virtual void addResolutionText(const char* text) = 0;
    // slot 11: raises the maximum to m.
    virtual void addMaximum(double m) = 0;
    // slots 12, 13: take values into maximum and resolution.
    virtual void addValues(const NaxVector& v) = 0;
    virtual void addValue(double x) = 0;
    // slot 14: a number text: its last significant digit lowers the
    // resolution, its first raises the maximum.
    virtual void addText(const char* text) = 0;
    // slot 15: maximum and resolution times k.
    virtual void scale(double k) = 0;
    // slot 16: the union of two descriptors.
    virtual void merge(INaxUnknown* other) = 0;
    // slot 17: reads either binary form; false (and the descriptor empty)
    // when the form is short or holds unusable values.
    virtual bool read(BinInput& in) = 0;
    // slot 18: writes the binary form; the stream's state after the writes.
    virtual bool write(BinOutput& out) = 0;
};
