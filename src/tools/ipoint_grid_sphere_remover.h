#pragma once
// IPointGridSphereRemover: removes the points of a host scan inside a sphere
// around a centre (PointGridSphereRemover). Made by the interface name
// "IPointGridSphereRemover". Operations in slot order.

#include "frame/nax_object.h"

class NaxVector;

class IPointGridSphereRemover : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridSphereRemover";

    // slot 0: Binds the object's scan (the grid tools' attach) and, when
    // the scan records history, hands it the undo step of the removal.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Removes the valid points whose grid quad's centre lies inside
    // the sphere around the centre of radius factor x the distance from the
    // centre to the nearest valid point; only the selected points are
    // tested when some are selected. False without a scan, a centre or a
    // valid point.
    virtual bool removeSphere(const NaxVector* centre, double factor) = 0;
    // slot 2: Tells the scan its points changed (notifyChanged (1, 0, null)).
    virtual void notify() = 0;
};
