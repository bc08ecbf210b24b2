#pragma once
// IGrid_HoleFiller: finds the holes of a scan's valid points as closed loops
// of boundary edges and fills them with points of a fitted surface patch
// (Grid_HoleFiller). Made by the interface name "IGrid_HoleFiller".
// Operations in slot order; each does nothing and answers false, 0 or null
// while no scan is bound.

#include "data/arrays/dyn_array.h"
#include "frame/nax_object.h"

class BitVector;
class IGrid_EdgeSet;

class IGrid_HoleFiller : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_HoleFiller";

    // slot 0: Binds the scan (the setScan protocol of Grid_Modifier) with two
    // sets of points that follow the renumbering after every fill (either
    // may be null), then searches the holes.
    virtual bool setScan(INaxUnknown* scan, BitVector* carryA, BitVector* carryB) = 0;
    // slot 1: Further sets that follow the renumbering (null entries and the
    // two of setScan are skipped). True.
    virtual bool addSelections(DynArray<BitVector*>* sets) = 0;
    // slot 2: Fills the hole whose boundary loop holds the edge; false when
    // the fill failed.
    virtual bool fillHole(int edge) = 0;
    // slot 3: Fills every hole whose boundary loop has at most that many
    // edges.
    virtual void fillHoles(int maximumEdges) = 0;
    // slots 4-7: The edges of the holes' loops and of every boundary loop,
    // and copies of given sets into them.
    virtual IGrid_EdgeSet* holeEdges() = 0;
    virtual void setHoleEdges(IGrid_EdgeSet* edges) = 0;
    virtual IGrid_EdgeSet* boundaryEdges() = 0;
    virtual void setBoundaryEdges(IGrid_EdgeSet* edges) = 0;
    // slot 8: Leaves the hole of the edge's loop out of the hole edges.
    virtual void ignoreHole(int edge) = 0;
    // slot 9: Selects the hole of the edge's loop (its edges the first
    // section).
    virtual void selectHole(int edge) = 0;
    // slot 10: Cuts the selected hole's loop into two sections at the
    // selected edge's point and this edge's point; false (the selection
    // kept) when the points are the same or a section would be empty.
    virtual bool splitHole(int edge) = 0;
    // slot 11: Whether the first section holds the edge, in either
    // orientation.
    virtual bool isInSelectedHole(int edge) = 0;
    // slot 12: Fills the part of the split hole on the side of the section
    // that holds the edge; false when it failed.
    virtual bool fillSection(int edge) = 0;
    // slot 13: The second section when `second`, else the first.
    virtual IGrid_EdgeSet* sectionEdges(bool second) = 0;
};
