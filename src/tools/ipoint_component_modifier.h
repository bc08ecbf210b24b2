#pragma once
// IPointComponentModifier: fits a plane or a cylinder to a subset of a host
// point object's points and moves the subset onto it, through the algorithm
// "IComplex0D_ComponentModifier", recording the move in the object's
// history. Made by the interface name "IPointComponentModifier". Every
// operation but attach answers false without an attached object.
//
// Operations in slot order; the commands know some of them by other names
// (noted below).

#include "frame/nax_object.h"

class BitVector;
class Plane;
struct CircleRecord;

class IPointComponentModifier : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointComponentModifier";

    // slot 0: Binds the object answering "INaxPoints". False when already
    // attached, for null or for an object that is no point object.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: The least-squares plane of the subset's positions into
    // `plane` (may be null); moves nothing. True. (Also called fitPoints.)
    virtual bool fitPlane(const BitVector* subset, Plane* plane) = 0;
    // slot 2: The cylinder of the selected points into `cylinder` (may be
    // null); moves nothing. The first value is not used. Answers whether a
    // cylinder fits.
    virtual bool fitComponent(int unused, CircleRecord* cylinder) = 0;
    // slot 3: Moves the subset onto its least-squares plane, normals turned
    // to the plane's like the old ones. False, the points unchanged and no
    // undo step left, when no plane fits. (Also called fitPlane by the
    // commands.)
    virtual bool flattenSubset(BitVector* subset) = 0;
    // slot 4: The same onto the subset's cylinder. (Also called fitCylinder
    // by the commands.)
    virtual bool projectSubset(BitVector* subset) = 0;
};
