#pragma once
// INaxRegionHandler: the host's handler of the regions of a point object:
// the named point sets that region algorithms (the component finder, the
// segmenter) hand over. A point object's group list hands one out
// (INaxPointGroups::regionHandler), whose regions are that list's groups;
// IPointRegionHandler makes one over a point object's points, normals and
// mask for region picking and fitting.
// Regions are numbered 1..regionCount() in the order they were added; each
// region's members are point indices (1-based) of the owning object.
//
// A handler that keeps no regions answers the defaults below (no region,
// nothing added).
//
// Operations in slot order.
#include "frame/lum_wstring.h"
#include "frame/nax_object.h"
class BitVector;
class INaxRegionHandler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxRegionHandler";
    // slot 0: The number of regions.
    virtual int regionCount() const { return 0; }
    // slot 1: Appends an empty, unnamed region; answers its number (0 when
    // the handler keeps no regions).
    virtual int addRegion() { return 0; }
    // slot 2: Names region i (nothing for a number outside 1..regionCount()).
    virtual void setRegionName(int, const LumWString&) {}
    // slot 3: The members of region i, writable in place (the caller assigns
    // a set to it); null outside 1..regionCount().
    virtual BitVector* regionBits(int) { return nullptr; }
    // slot 4: Removes every region.
    virtual void resetRegions() {}
};
