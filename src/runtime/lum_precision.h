#pragma once
// LumPrecision: the precision descriptor. It keeps the largest magnitude and
// the finest resolution of a set of numbers and derives from them the digits
// needed before (lMax) and after (pMax) the decimal point; a descriptor built
// from digit counts, or read from the old binary form, is `fixed` and answers
// its counts as stored until a value changes it.
//
// Binary form (big-endian, 18 bytes): marker byte 0xFF, maximum (double),
// resolution (double), empty (byte 1 or 0). The old form, still read, is the
// two digit counts as 32-bit integers; the reader tells the forms apart by
// the sign of the first 32-bit word.
//
// Unusable values are refused: the reader leaves the descriptor empty for a
// maximum that is negative or not finite and a resolution that is not
// positive and finite, and every power of ten is built from an exponent
// clamped to the range of doubles, so stored counts near 2^31 cost nothing.

#include "runtime/inax_precision.h"

class IRealPArray;

class LumPrecision : public virtual INaxPrecision {
public:
    // Exponents of the powers of ten built from digit counts are clamped to
    // this range, inside which every power is a finite, normal double.
    static constexpr int kMinPowerExponent = -307;
    static constexpr int kMaxPowerExponent = 308;

    // Empty: maximum 0, resolution 1, counts 1 and 1.
    LumPrecision();
    // Not empty, not fixed. LumPrecision(0, 1e42) is the accumulator.
    LumPrecision(double maximum, double resolution);
    // Fixed counts: maximum 10^lMax, resolution 10^-pMax.
    LumPrecision(int lMax, int pMax);
    // From the points 1..size of an array: the largest absolute coordinate,
    // or the largest extent of the points' box when that is larger.
    LumPrecision(const IRealPArray& points, double resolution);
    LumPrecision(const LumPrecision& other);
    LumPrecision& operator=(const LumPrecision& other);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "LumPrecision"; }

    INaxPrecision* assign(INaxUnknown* other) override;
    bool equals(INaxUnknown* other) override;
    bool isEmpty() override { return empty_; }
    int lMax() override;
    int pMax() override;
    double maximum() override;
    double resolution() override;
    double range() override;
    void addResolutionOf(const NaxVector& v) override;
    void addResolutionOf(double x) override;
    void addResolutionText(const char* text) override;
    void addMaximum(double m) override;
    void addValues(const NaxVector& v) override;
    void addValue(double x) override;
    void addText(const char* text) override;
    void scale(double k) override;
    void merge(INaxUnknown* other) override;
    bool read(BinInput& in) override;
    bool write(BinOutput& out) override;

    bool isFixed() const { return fixed_; }
    // Both digit counts at once (asserts when empty).
    void digits(int& lMax, int& pMax);

    // 10^n built in extended precision by multiplying or dividing by ten,
    // eight factors at a time; n is clamped to the exponent range above.
    static double powerOfTen(long long n);

private:
    // The other descriptor's LumPrecision, or null.
    static LumPrecision* fromUnknown(INaxUnknown* other);
    void makeEmpty();
    void assertNotEmpty(int line);

    double maximum_ = 0.0;
    double resolution_ = 1.0;
    int lMax_ = 1;
    int pMax_ = 1;
    bool empty_ = true;
    bool fixed_ = false;
};
