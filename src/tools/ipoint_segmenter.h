#pragma once
// IPointSegmenter: splits separated points of a host point object into
// connected parts (Complex0D_Segmenter) and hands the large parts to a parts
// container of the host (a point-group list) as named parts ("Tooth %1").
// Made by the interface name "IPointSegmenter". Operations in slot order.
#include "data/arrays/dyn_array.h"
#include "frame/nax_object.h"

class BitVector;

class IPointSegmenter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointSegmenter";

    // slot 0: Binds the point object and the parts container (an
    // INaxPointGroups whose region handler takes the parts); keeps the
    // selection (all points when none). False for a null or non-point
    // object, or when attached already.
    virtual bool attach(INaxUnknown* points, INaxUnknown* parts) = 0;
    // slot 1: The points to segment (not owned).
    virtual void setSeparated(BitVector* separated) = 0;
    // slot 2: Keeps the components holding more than minFraction of them.
    virtual void segment(double minFraction, int level) = 0;
    // slot 3: One named part per kept component.
    virtual void nameParts() = 0;
    // slot 4: The kept components; null when not attached.
    virtual DynArray<BitVector*>* components() = 0;
    // slot 5: The object's selection := the one kept at attach.
    virtual void restoreSelection() = 0;
};
