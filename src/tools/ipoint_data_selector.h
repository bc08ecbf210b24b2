#pragma once
// IPointDataSelector: merges overlapping host point objects into one output
// point set, keeping the better data where they overlap
// (Complex0D_DataSelector). Made by the interface name "IPointDataSelector".
// Operations in slot order; the commands know some of them by other names
// (noted below).

#include "frame/nax_object.h"

class INaxPoints;
class RealPArray;

class IPointDataSelector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointDataSelector";

    // slot 0: Adds a point object as the next source (its point set and its
    // selection, which the merge overwrites with the points it took); its
    // progress settings become the selector's. Nothing for null.
    virtual void addSource(INaxPoints* points) = 0;
    // slot 1: The match distance (negative: concatenate the sources). (Also
    // called setDistance.)
    virtual void setThreshold(double distance) = 0;
    // slot 2: Merges into the output arrays (normals may be null);
    // *oriented says whether every source was consistently oriented.
    // Answers 1 when done, 0 when cancelled or without output. (Also called
    // select.)
    virtual int run(RealPArray* points, RealPArray* normals, bool* oriented) = 0;
};
