#pragma once
// INaxObjectIter: a walk over a list of the host's document objects (the
// active objects of the command state, IComponentCommandState::
// activeObjects), from the first to the last. The objects are the host's;
// the walk hands out no reference.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxDocObject;

class INaxObjectIter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxObjectIter";

    // slot 0: Starts the walk again: the first object, null when there is
    // none.
    virtual INaxDocObject* first() = 0;
    // slot 1: The object after the one answered last, null past the end.
    virtual INaxDocObject* next() = 0;
};
