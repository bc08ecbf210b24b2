#pragma once
// IGrid_EdgeSet: a set of grid edge codes (point * 8 + direction, see
// iscan.h), created as the host service "IGrid_EdgeSet". Codes below 8 name
// no edge and are never members. Operations in slot order.

#include "frame/nax_object.h"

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
};
