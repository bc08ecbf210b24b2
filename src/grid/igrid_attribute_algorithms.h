#pragma once
// The interfaces of the grid attribute algorithms: a value per point of a
// scan, or points picked by such values. Each is made by its interface name;
// slot 0 binds the scan (the setScan protocol of Grid_Modifier). Operations
// in slot order; all do nothing while unbound. Attributes and sets passed
// in are borrowed.

#include "frame/nax_object.h"

class BitVector;
class INaxGridAttribute;

// Grid_Evaluator: a quality score per point into a grid attribute.
class IGrid_Evaluator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_Evaluator";

    // slot 0: Binds the scan; `attribute` is the one evaluate fills.
    virtual bool setScan(INaxUnknown* scan, INaxGridAttribute* attribute) = 0;
    // slot 1: The attribute := 1, times the boundary-distance value when
    // `boundary`, times the normal quality when `normalQuality`, rounded to
    // multiples of 1 / levels when levels is not 0. False while unbound.
    virtual bool evaluate(bool boundary, bool normalQuality, int levels) = 0;
};

// Grid_CurvatureCalculator: each point's distance from the plane fitted
// through its window neighbourhood, in distance scales, clamped to 0..1.
class IGrid_CurvatureCalculator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_CurvatureCalculator";

    // slot 0: Binds the scan; a non-null mask replaces the valid points.
    virtual bool setScan(INaxUnknown* scan, BitVector* mask) = 0;
    // slot 1: The attribute compute fills.
    virtual void setOutput(INaxGridAttribute* attribute) = 0;
    // slot 2: One pass over windows of the radius.
    virtual void compute(int radius) = 0;
};

// Grid_AttributeDither: points whose local density follows an attribute of
// values in 0..1 (error diffusion along the rows).
class IGrid_AttributeDither : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_AttributeDither";

    // slot 0: Binds the scan; a non-null mask replaces the valid points.
    virtual bool setScan(INaxUnknown* scan, BitVector* mask) = 0;
    // slot 1: `out` := the points picked by the attribute.
    virtual void dither(BitVector& out, const INaxGridAttribute& attribute) = 0;
};

// Grid_CurvatureSampler: about n points at random, favouring points where
// the grid surface bends.
class IGrid_CurvatureSampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_CurvatureSampler";

    // slot 0: Binds the scan.
    virtual bool setScan(INaxUnknown* scan) = 0;
    // slot 1: Adds about n points to the result (n <= 0 adds none).
    virtual void sample(int count) = 0;
    // slot 2: The points picked so far (a shared empty set while unbound).
    virtual BitVector* result() = 0;
};
