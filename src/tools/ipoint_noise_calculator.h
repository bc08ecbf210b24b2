#pragma once
// IPointNoiseCalculator: the noise level of a host point object
// (Complex0D_NoiseCalculator over its point-set view), in model units.
// Records nothing. Made by the interface name "IPointNoiseCalculator".
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxPoints;

class IPointNoiseCalculator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointNoiseCalculator";

    // slot 0: Holds the point object (replacing one held); false for null.
    virtual bool attach(INaxPoints* points) = 0;
    // slot 1: The mean noise over about sampleCount points; 0 with no object
    // held.
    virtual double noiseLevel(int sampleCount) = 0;
};
