#pragma once
// The interfaces of a per-point attribute attached to a point array, and of
// the filters that complete one. The host creates the classes behind them
// through their factories and drives them.

#include "frame/nax_object.h"

class BitVector;
class RealPArray;

class IPoint_Attribute : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPoint_Attribute";

    // [0] Attaches the attribute to a point array: one value per point, all
    // unset; the selection is every point without `selection`, the points
    // outside it with `invert`, else a copy of it. False for a null array
    // or when already attached.
    virtual bool attach(RealPArray* points, BitVector* selection, bool invert) = 0;
    // [1] The attached array (null before attach).
    virtual RealPArray* points() = 0;
    // [2] The same pointer, for a constant attribute.
    virtual RealPArray* points() const = 0;
};

class IPoint_AttributeFilter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPoint_AttributeFilter";

    virtual void apply(IPoint_Attribute* attribute) = 0;  // [0]
};

class IPoint_AttributeFiller : public virtual IPoint_AttributeFilter {
public:
    static constexpr const char kInterfaceName[] = "IPoint_AttributeFiller";

    // [0] The neighbourhood scale (0, 1 and 3: the radius holding 5, 30 and
    // 120 neighbours, any other: 60) and the value of the points that no
    // neighbour value reaches; true.
    virtual bool setParameters(int scaleIndex, float defaultValue) = 0;
};
