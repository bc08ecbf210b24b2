#pragma once
// IPtList: the point list that the host's neighbourhoods share. A list is
// centred on one point and then holds that point and its neighbours; the
// octree's point neighbourhood (IPtNbhd) and the locator's neighbourhood
// (IComplex0D_Locator::Nbhd) both offer it, and a fitter (INbhd) is bound to
// one. This header holds the rules every neighbourhood query of the host
// follows; the other neighbourhood headers refer to them.
//
// Neighbourhood rules
// - Numbers: points are numbered 1..n as in the point set's arrays; list
//   entries are numbered 1..count(), so member(1) is the first entry. 0 is
//   never a point.
// - Units: distances and radii given to a list, and the radius it answers,
//   are model units (the units of the point coordinates), except where an
//   operation says it takes octree integer units (IOctree).
// - Inclusive radius: a point at distance d from the centre belongs to a
//   neighbourhood of radius r when d * d <= r * r, both squared in double
//   precision, d * d computed as dx * dx + dy * dy + dz * dz from the stored
//   coordinates. A radius of 0 finds the points at the centre's very
//   position; a negative or NaN radius finds nothing, not even the centre.
// - The centre is included: after centre(i) succeeds, member(1) is i itself,
//   ahead of every other entry, even of other points at the same position.
// - Order: the other entries follow in ascending distance from the centre;
//   points at the same distance are in ascending point number. So a list is
//   fully determined by the points, the centre and the radius.
// - Which points take part: those the neighbourhood's index holds (its live
//   points, see IOctree::build and IComplex0D_Locator::bind), taken when the
//   index was built. A point that is not held cannot be a centre.
//
// Threads: a list keeps its entries in per-list buffers; one list serves one
// thread at a time. Lists made over one index may run on many threads at once.
//
// Operations in slot order (slot numbers count from the first operation
// declared here).

#include "frame/nax_object.h"

class BitVector;
class RealPArray;

class IPtList : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPtList";

    // slot 0: Centres the list on point `point` and fills it with the centre
    // and its neighbours under the rules above; answers count(). A point the
    // index does not hold (or no radius set yet) leaves the list empty: 0.
    virtual int centre(int point) = 0;
    // slot 1: The number of entries, the centre included (0 after a failed
    // centring).
    virtual int count() const = 0;
    // slot 2: The point number of entry j (1..count()); member(1) is the
    // centre. 0 for j outside 1..count().
    virtual int member(int j) const = 0;
    // slot 3: Readies the list for a fit around `point`, to be called after
    // centre: when the list is centred on `point` nothing changes; otherwise
    // it is centred there first. Answers count().
    virtual int prepareFit(int point) = 0;
    // slot 4: Keeps the first k entries (the centre and its k - 1 nearest
    // neighbours) among those within `maxDistance` (model units, inclusive)
    // of the centre. With `normals` (an array indexed by point number), an
    // entry whose normal points against the centre's normal (dot product
    // below 0) is dropped first; null keeps every direction. k <= 0 empties
    // the list. Answers count().
    virtual int keepNearest(int k, double maxDistance, const RealPArray* normals) = 0;
    // slot 5: Removes the entries whose point is in `points` (null removes
    // nothing); the others keep their order. With keepCentre non-zero the
    // centre stays even when it is in `points`. Answers count().
    virtual int dropPoints(const BitVector* points, int keepCentre) = 0;
};
