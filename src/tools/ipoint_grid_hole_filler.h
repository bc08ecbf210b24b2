#pragma once
// IPointGridHoleFiller: fills holes in a host scan's grid interactively
// (PointGridHoleFiller). Operations in slot order; every operation after
// attach does nothing and answers false or null while the tool is unbound.
// The commands call some of them by other names, given as "also".

#include "frame/nax_object.h"

class INaxItr;

class IPointGridHoleFiller : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridHoleFiller";

    // slot 0: Binds the tool to a scan object ("INaxScan"), records the
    // scan's undo step and makes the hole filler over it.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Takes the last fill step back (also `rebuild`).
    virtual void undoStep() = 0;
    // slot 2: Keeps the last fill step: it can no longer be taken back
    // (also `discardPending`).
    virtual void acceptStep() = 0;
    // slot 3: Does nothing (also `commit`).
    virtual void reserved() = 0;
    // slot 4: Tells the scan the filling is over (also `restore`).
    virtual void finish() = 0;
    // slot 5: Fills the hole whose boundary holds the edge.
    virtual void fillHole(int edge) = 0;
    // slot 6: Fills every hole of at most that many boundary edges (also
    // `fillAll`).
    virtual void fillHoles(int maximumEdges) = 0;
    // slot 7: Leaves the hole of the edge unfilled (also `fillHoleAlt`).
    virtual void ignoreHole(int edge) = 0;
    // slot 8: A display object of the holes' outlines (also
    // `boundaryDisplay`); null while unbound.
    virtual INaxItr* holeDisplay() = 0;
    // slot 9: A display object of every boundary edge (also
    // `partialDisplay`).
    virtual INaxItr* boundaryDisplay() = 0;
    // slot 10: Selects the hole of the edge (also `setFirstPoint`).
    virtual void selectHole(int edge) = 0;
    // slot 11: Splits the selected hole at the edge (also `setSecondPoint`).
    virtual bool splitHole(int edge) = 0;
    // slot 12: Whether the edge lies on the selected hole (also
    // `acceptsSecondPoint`).
    virtual bool isInSelectedHole(int edge) = 0;
    // slot 13: Fills the side of the split hole that holds the edge (also
    // `fillPartial`).
    virtual bool fillSection(int edge) = 0;
    // slot 14: A display object of the first or the second section (also
    // `pathDisplay` (k), second when k is 1).
    virtual INaxItr* sectionDisplay(bool second) = 0;
};
