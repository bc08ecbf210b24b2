#pragma once
// IPointCreaseCalculator: the mean crease angle of a host point object
// (Complex0D_CreaseCalculator over its point-set view). Records nothing.
// Made by the interface name "IPointCreaseCalculator".
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class INaxPoints;

class IPointCreaseCalculator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointCreaseCalculator";

    // slot 0: Holds the point object; false for null or when one is held.
    virtual bool attach(INaxPoints* points) = 0;
    // slot 1: The mean crease angle in radians over about sampleCount
    // points (of the subset when it has members); 0 with no object held.
    virtual double creaseAngle(int sampleCount, BitVector* subset) = 0;
};
