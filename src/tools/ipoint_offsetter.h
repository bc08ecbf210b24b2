#pragma once
// IPointOffsetter: moves the chosen points of a host point object by a
// signed distance along a direction estimated from their neighbourhoods,
// through the algorithm "IComplex0D_Offsetter"; each new distance places
// the points anew from their positions at attach. Made by the interface
// name "IPointOffsetter". Every operation but attach does nothing (or
// answers false or 0) without an attached object.
//
// Operations in slot order; the commands know some of them by other names
// (noted below).

#include "frame/nax_object.h"

class IPointOffsetter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointOffsetter";

    // slot 0: Binds the object answering "INaxPoints": records its bit
    // vectors and positions, finds its boundary points and sets the
    // algorithm up. False when already attached, for null or for an object
    // that is no point object.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Among the offset points whose normal is at least 0.5 long,
    // the one nearest to the centre of their bounding box: its position and
    // normal into the three doubles each points to. False when there is
    // none. (Also called anchor.)
    virtual bool pickCentre(double* position, double* normal) = 0;
    // slot 2: Places every offset point at its position at attach plus
    // `distance` times its direction; the distance held does nothing.
    virtual void setOffset(double distance) = 0;
    // slot 3: Reflects every offset point through its position at attach
    // and negates the distance held. (Also called flip.)
    virtual void flipOffset() = 0;
    // slot 4: True keeps the points the offset found no direction for (live,
    // and selected when the object had a selection); false deletes them (and
    // unselects them). (Also called setKeepOutliers.)
    virtual void excludeUnresolved(bool keep) = 0;
    // slot 5: The number of those points. (Also called outlierCount.)
    virtual int unresolvedCount() = 0;
    // slot 6: Hands the undo step to the object's history and lets the
    // algorithm go. (Also called commit.)
    virtual void finish() = 0;
    // slot 7: Puts the object back as it was at attach and lets the
    // algorithm go. (Also called restore.)
    virtual void cancel() = 0;
};
