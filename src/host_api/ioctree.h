#pragma once
// IOctree: the host's spatial index over the live points of a point set.
// It answers radius neighbourhoods (IPtNbhd, under the rules in
// host_api/ipt_list.h), radius estimates for neighbour counts, the cells of
// an octree for flood fills over cells, and keeps per-point result arrays
// for the algorithms that use it. Every look-up of "IOctree" gives a new
// octree (the caller owns it).
//
// Integer units. Radii handed to and answered by the octree are integers in
// its own units: a model length L is L * 1024 * unitScale() units, so a
// point spacing s gives the radius s * 1024 * unitScale().
//
// Cells. The octree splits a cube around the points into eighths, depth
// times. A cell key is a non-negative int that carries its level: a leading
// 1 bit (the sentinel) above the interleaved (Morton) bits of the cell's
// coordinates, three bits per level below the whole cube. A point's cell
// code is the key of its finest cell (level 0); code >> (3 * level) is the
// key of its cell at that coarser level, key 1 is the whole cube and key 0
// (what any larger shift gives) counts as one cell holding every point. Keys
// are below 2^25, so a BitVector may be indexed by key. The points are kept
// in cell order (cell code, then point number): every cell at every level is
// one run of positions 0..pointCount() - 1.
//
// Threads: after build, the queries and the cell operations may run on many
// threads at once; each thread uses its own point neighbourhood
// (newPointNeighbourhood). The per-point arrays are shared: writers write
// disjoint entries.
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "runtime/nax_mm_array.h"

class BitVector;
class IComplex0D;
class IPtNbhd;
class RealPArray;

class IOctree : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IOctree";

    // slot 0: Indexes the set's points (its point array as it is now; a
    // later change to the points needs a new build). keyBits from 10 up
    // bounds the cell keys below 2^keyBits (the depth is at most
    // (keyBits - 1) / 3, and at most 8; the spatial octrees pass 25). A
    // keyBits below 10 (the images of unit vectors pass 1 and 8) builds over
    // the fixed cube [-1, 1]^3 at the full depth 8, whatever the points'
    // extent: a cell is then a small cone of directions, and pairedCell
    // joins a direction with its opposite. allPoints non-zero indexes every
    // point, 0 only the live ones (those not in the exclusion set). Points
    // with a coordinate that is not finite are never indexed. The per-point
    // arrays start empty. False (an empty octree) without a set or points.
    virtual bool build(IComplex0D* set, int keyBits, int allPoints) = 0;
    // slot 1: For each count k_i, the radius (integer units, rounded up)
    // that holds about k_i points around a point, the point itself counted:
    // the median, over up to 500 members of `selection` spread evenly through
    // it (all indexed points when selection is null), of the distance to the
    // k_i-th entry of the point's nearest list. A count of 1 or less, or no
    // sample, gives 0. Answers false when there was no sample.
    virtual bool radiiForCounts(const BitVector* selection, int k0, int* r0, int k1, int* r1,
                                int k2, int* r2, int k3, int* r3) = 0;
    // slot 2: The set's point array (null before build).
    virtual RealPArray* points() const = 0;
    // slot 3: The octree's own normal array, indexed by point number; empty
    // after build: algorithms grow and fill it.
    virtual RealPArray* normals() = 0;
    // slot 4: The number of indexed points (positions 0..pointCount() - 1).
    virtual int pointCount() const = 0;
    // slot 5: The octree's per-point float array, indexed by point number
    // (entry 0 unused); empty after build.
    virtual NaxMM::Array<float>* curvatureArray() = 0;
    // slot 6: The octree's per-point vector array, indexed by point number;
    // empty after build.
    virtual RealPArray* vectorArray() = 0;
    // slot 7: Integer units per model length, divided by 1024 (see above).
    virtual double unitScale() const = 0;
    // slot 8: The side of the octree's cube in model units: the largest
    // extent of the indexed points (1 when they have none).
    virtual double length() const = 0;
    // slot 9: The cell code of point `point`; -1 when it is not indexed.
    virtual int cellCode(int point) const = 0;
    // slot 10: The first position of cell `key` in the cell order; negative
    // when the key is not valid or its cell holds no point.
    virtual int firstInCell(int key) const = 0;
    // slot 11: The point number at a position; -1 outside
    // 0..pointCount() - 1.
    virtual int pointAt(int position) const = 0;
    // slot 12: The cell holding the mirror image, through the cube's centre,
    // of cell `key` at the same level; key 0 pairs with itself; -1 for a key
    // that is not valid.
    virtual int pairedCell(int key) const = 0;
    // slots 13..18: The key of the cell one step down or up along axis 0, 1
    // or 2 at the key's level; -1 when that leaves the cube or the key is
    // not valid (key 0 has no neighbours).
    virtual int stepDown0(int key) const = 0;
    virtual int stepUp0(int key) const = 0;
    virtual int stepDown1(int key) const = 0;
    virtual int stepUp1(int key) const = 0;
    virtual int stepDown2(int key) const = 0;
    virtual int stepUp2(int key) const = 0;
    // slot 19: The octree's own point neighbourhood, its radius set to
    // `radius` (integer units); the same object on every call (owned by the
    // octree, one thread at a time).
    virtual IPtNbhd* neighbourhood(int radius) = 0;
    // slot 20: A new point neighbourhood of radius `radius` (integer units),
    // owned by the caller (count 0; destroy it, or hold it with IPtr). It
    // must not outlive the octree.
    virtual IPtNbhd* newPointNeighbourhood(int radius) = 0;
    // slots 21..23: Residency of the octree's paged data (the set's point
    // array and the per-point arrays): make it resident before heavy use,
    // let it go afterwards (answers 1), test whether it is resident.
    // (pageOut is the octree's "release", named apart from the reference
    // count's release.)
    virtual bool makeResident() = 0;
    virtual int pageOut() = 0;
    virtual bool isResident() const = 0;
};
