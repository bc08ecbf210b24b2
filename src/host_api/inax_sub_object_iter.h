#pragma once
// INaxSubObjectIter: a walk over the sub-objects a manager held when the
// iterator was made (INaxSubObjectMgr::iterator). Moving or clearing
// sub-objects while walking does not disturb the walk.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxSubObject;

class INaxSubObjectIter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxSubObjectIter";

    // slot 0: Goes to the first sub-object.
    virtual void first() = 0;
    // slot 1: Whether the walk is past the last sub-object.
    virtual bool atEnd() = 0;
    // slot 2: Goes to the next sub-object.
    virtual void next() = 0;
    // slot 3: The sub-object the walk is at, borrowed; null at the end.
    virtual INaxSubObject* current() = 0;
};
