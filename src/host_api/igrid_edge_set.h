#pragma once
// IGrid_EdgeSet: a set of grid edge codes (point * 8 + direction, see
// iscan.h), created as the host service "IGrid_EdgeSet". Codes below 8 name
// no edge and are never members. Operations in slot order.

#include "frame/nax_object.h"
#include "runtime/nax_mm_int_array.h"

class IGrid_EdgeSet : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_EdgeSet";

    // slot 0: Adds a code; false when it is below 8 or already a member.
    virtual bool add(int edge) = 0;
    // slot 1: Removes a code; false when it was not a member.
    virtual bool remove(int edge) = 0;
    // slot 2: Whether the code is a member.
    virtual bool contains(int edge) = 0;
    // slot 3: Removes every member.
    virtual void clear() = 0;
    // slot 4: The number of members.
    virtual int size() = 0;
    // slot 5: A new set with the same members (count 0: the caller takes
    // the first reference).
    virtual IGrid_EdgeSet* copy() = 0;
    // slot 6: The lowest member above `edge` (iteration: start with 0), or
    // 0 when there is none.
    virtual int edgeAfter(int edge) = 0;
    // slot 7: The lowest member; a code below 8 (0) when the set is empty.
    virtual int nextEdge() = 0;
    // slot 8: Renumbers the members' points after the scan's points were
    // re-sorted: a code p * 8 + d becomes permutation[p] * 8 + d
    // (permutation maps old to new indices, entries 1..size); a member
    // whose point lies beyond the permutation or maps to 0 is dropped.
    virtual void remap(const NaxMM::IntArray& permutation) = 0;
};
