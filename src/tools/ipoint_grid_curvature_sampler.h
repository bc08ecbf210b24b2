#pragma once
// IPointGridCurvatureSampler: keeps points of a host scan by curvature
// (PointGridCurvatureSampler). Made by the interface name
// "IPointGridCurvatureSampler". Operations in slot order.

#include "frame/nax_object.h"

class BitVector;

class IPointGridCurvatureSampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridCurvatureSampler";

    // slot 0: Binds the object's scan and a grid curvature sampler to its
    // data. False for null, an object that is no scan or has no data, or a
    // tool already attached.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Samples `count` points by curvature; nothing without a scan.
    virtual void sample(int count) = 0;
    // slot 2: The points kept; the shared empty set without a scan (never
    // null).
    virtual BitVector* result() = 0;
};
