#pragma once
// INaxGridSubSet: the host's set of grid cells of one scan, made by the
// interface name "INaxGridSubSet" (a new object per look-up). It remembers
// cells rather than point indices, so it outlives a renumbering of the
// scan's points (the subdivider maps a coarse set onto the refined grid).
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;

class INaxGridSubSet : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxGridSubSet";

    // slot 0: Binds the set to a scan data object (one answering "IScan");
    // the set is emptied. False for null or an object that is no scan.
    virtual bool bind(INaxUnknown* scanData) = 0;
    // slot 1: The set := the cells of the members of `points` that are
    // points with data of the bound scan. Nothing while unbound.
    virtual void setPoints(const BitVector& points) = 0;
    // slot 2: Whether the set holds no cell.
    virtual bool isEmpty() = 0;
    // slot 3: Whether the cell (row, column) is in the set.
    virtual bool contains(int row, int column) = 0;
};
