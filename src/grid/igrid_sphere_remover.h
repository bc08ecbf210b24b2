#pragma once
// IGrid_SphereRemover: removes the points of an ordered scan that lie inside
// a sphere around a centre (Grid_SphereRemover). Made by the interface name
// "IGrid_SphereRemover". Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class NaxVector;

class IGrid_SphereRemover : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_SphereRemover";

    // slot 0: Binds the scan (the setScan protocol of Grid_Modifier).
    virtual bool setScan(INaxUnknown* scan) = 0;
    // slot 1: See Grid_SphereRemover. False while unbound or without a
    // valid point.
    virtual bool removeSphere(const NaxVector& centre, double factor, BitVector* selection) = 0;
};
