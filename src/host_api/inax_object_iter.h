#pragma once
// INaxObjectIter: a walk over document objects, as the host's state object
// hands out its active objects (IComponentCommandState::activeObjects),
// from the first to the last. The objects are borrowed.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxDocObject;

class INaxObjectIter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxObjectIter";

    // slot 0: Starts the walk again: the first object, or null when there
    // is none.
    virtual INaxDocObject* first() = 0;
    // slot 1: The object after the one answered last; null after the last
    // (and from then on, until first).
    virtual INaxDocObject* next() = 0;
};
