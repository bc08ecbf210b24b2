#pragma once
// IPointRegionHandler: the host's region handler over the arrays of a point
// object, made new by the interface name "IPointRegionHandler" (the caller
// owns it). It keeps what it is given (pointers, not copies: the arrays must
// outlive it) and answers "INaxRegionHandler".
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class INaxScanLineArray;
class RealPArray;

class IPointRegionHandler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointRegionHandler";

    // slot 0: The point source, a value (the module passes 0), the caller's
    // parameter, the normals (null: none) with their flag (non-zero: usable)
    // and the point mask (the points left out; null: none).
    virtual void init(RealPArray* points, int value, int parameter, RealPArray* normals,
                      int normalsUsable, BitVector* mask) = 0;
    // slot 1: The scan-line records of the points (null: none).
    virtual void setScanLines(INaxScanLineArray* lines) = 0;
};
