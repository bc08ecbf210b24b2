#pragma once
// IComplex0D_ComponentModifier: makes a selected group of points exactly
// planar or exactly cylindrical: fits a plane or a cylinder to the selected
// points of a point array and, on request, moves each of them onto the
// fitted surface and gives it the surface normal turned like its old one.
// Made by the interface name "IComplex0D_ComponentModifier". The tools
// call projectToCylinder "fit and project" and projectToPlane "flatten to
// a plane".
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class Plane;
class RealPArray;
struct CircleRecord;

class IComplex0D_ComponentModifier : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_ComponentModifier";

    // slot 0: Fits a cylinder to the selected points (the axis direction
    // from their neighbourhoods' normals) and, when it fits them better than
    // their plane does, copies it to `cylinder` (may be null) and with
    // `project` moves the points onto it (normals, when given, become the
    // unit radial directions turned like the old ones). False, nothing
    // changed, when no cylinder fits better than the plane or when the
    // host's progress service answered "cancel" to the fit's reports.
    virtual bool projectToCylinder(RealPArray* points, RealPArray* normals,
                                   const BitVector* selection, CircleRecord* cylinder,
                                   bool project) = 0;
    // slot 1: Fits the least-squares plane to the selected points, copies it
    // to `plane` (may be null) and with `project` moves the points onto it
    // (normals, when given, become the plane normal turned like the old
    // ones). False, nothing changed, when no plane fits (fewer than 3
    // points, all on a line).
    virtual bool projectToPlane(RealPArray* points, RealPArray* normals, const BitVector* selection,
                                Plane* plane, bool project) = 0;
};
