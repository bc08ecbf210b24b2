#pragma once
// IPointLocalViewer: shows the local frame of a host point object (or of a
// bare positions array) at one point at a time, through the algorithm
// "IComplex0D_LocalViewer": the neighbourhood it used is selected while the
// viewer is open. Made by the interface name "IPointLocalViewer".
// Operations in slot order; the commands know them by other names (noted
// below).

#include "frame/nax_object.h"

class INaxPoints;
class NaxVector;
class RealPArray;

class IPointLocalViewer : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointLocalViewer";

    // slot 0: Binds a bare positions array: every point is live and
    // selected. False for null or a viewer already attached.
    virtual bool attachArray(RealPArray* positions) = 0;
    // slot 1: Binds a point object: its points, deleted points and
    // selection. False for null or a viewer already attached.
    virtual bool attach(INaxPoints* points) = 0;
    // slot 2: A new viewer prepared at neighbourhood scale k (1 small, 2
    // medium; 0 and 3 as the algorithm takes them) over the selection; the
    // one before goes. (Also called setScale by the commands.)
    virtual void start(int k) = 0;
    // slot 3: The viewer's value at point v (its evaluate), its
    // neighbourhood selected; the object is told selectionChanged and
    // pointsChanged. 0 without a viewer. (Also called angleAt by the
    // commands, which turn the frame's first two axes by it, in radians,
    // about the third.)
    virtual double setValue(int v) = 0;
    // slot 4: Ends the view giving back the selection as it was at start,
    // with the object's notices; the viewer goes. (Also called restore.)
    virtual void finish() = 0;
    // slot 5: Ends the view keeping the last neighbourhood selected, with
    // the object's notices; the viewer goes. (Also called commit.)
    virtual void cancel() = 0;
    // slot 6: The viewer's frame of the last value (zero vectors without a
    // viewer). (Also called frameAxes.)
    virtual void frameAxes(NaxVector& x, NaxVector& y, NaxVector& z) = 0;
    // slot 7: The viewer's origin of the last value ((0, 0, 0) without a
    // viewer).
    virtual void origin(NaxVector& origin) = 0;
};
