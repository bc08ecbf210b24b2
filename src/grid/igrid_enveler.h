#pragma once
// IGrid_Enveler: triangulates the cells of an ordered scan's grid into a
// host mesh, two triangles per cell (Grid_Enveler). Made by the interface
// name "IGrid_Enveler". Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class IComplex2D;
class INaxPrecision;

class IGrid_Enveler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_Enveler";

    // slot 0: Binds the scan (the setScan protocol of Grid_Modifier) and
    // copies the precision (null keeps the default).
    virtual bool setScan(INaxUnknown* scan, INaxPrecision* precision) = 0;
    // slot 1: A new host mesh (IComplex2D) of the cells to use: the
    // selection when `useSelection` is true and it is not empty, else the
    // valid points. The answer holds one reference, the caller's; null
    // while unbound or when the host has no triangulation or mesh.
    virtual IComplex2D* envel(BitVector* selection, bool useSelection) = 0;
};
