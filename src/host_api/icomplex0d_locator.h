#pragma once
// IComplex0D_Locator: the host's nearest-point search over the live points
// of a point set (optionally only those of a selection), with radius
// estimates, counterpart search between point sets and a neighbourhood
// object (IComplex0D_Locator::Nbhd, host_api/icomplex0d_locator_nbhd.h).
// Distances and radii are model units; numbers and neighbourhoods follow the
// rules in host_api/ipt_list.h. Every look-up of "IComplex0D_Locator" gives
// a new locator (the caller owns it).
//
// Threads: after configure, every query may run on many threads at once;
// each thread uses its own IComplex0D_Locator::Nbhd.
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class IComplex0D;

class IComplex0D_Locator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_Locator";

    class Nbhd;  // host_api/icomplex0d_locator_nbhd.h

    // slot 0: Binds the locator to a point set: the points it searches are
    // the set's live points (not in its exclusion set as it is at configure)
    // and, when a selection is given, only its members (the selection is
    // copied here). Drops an earlier search. False for a null set (the
    // locator stays unbound).
    virtual bool bind(IComplex0D* set, const BitVector* selection) = 0;
    // slot 1: Builds the search over the bound points. `candidates` is the
    // number of nearest points findCounterpart examines (at least 1; the
    // algorithms pass 16 or 20). True when the search holds points.
    virtual bool configure(int candidates) = 0;
    // slot 2: The radius (model units) holding about k points around a point,
    // the point itself counted: the median, over up to `samples` searched
    // points spread evenly through them, of the distance to the k-th entry of
    // the point's nearest list; written to *radius. False (and 0) before
    // configure, with no points, or for k <= 1 or samples <= 0.
    virtual bool radiusForCount(int k, double* radius, int samples) = 0;
    // slot 3: The counterpart of a position `point` (three doubles) with
    // normal `normal` (three doubles; null or zero: no normal): among the
    // `candidates` searched points nearest the position and within
    // `searchRadius` of it, the nearest whose offset from the position along
    // the unit normal is at most `matchDistance` in magnitude. Its position
    // goes to `position` (three doubles), its number to *index. False (out
    // values untouched) when there is none.
    virtual bool findCounterpart(const double* point, const double* normal, double matchDistance,
                                 double searchRadius, double* position, int* index) = 0;
    // slot 4: Drops the search structure to free memory; configure builds it
    // again. Neighbourhoods bound to the locator find nothing meanwhile and
    // must be centred anew afterwards.
    virtual void releaseMemory() = 0;
};
