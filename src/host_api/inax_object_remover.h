#pragma once
// INaxObjectRemover: the host's remover of document objects, a service
// looked up by name.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxDocObject;

class INaxObjectRemover : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxObjectRemover";

    // slot 0: Takes the object out of the document (it is no longer listed
    // nor active); `flag1` and `flag2` are the host's (the commands pass 1
    // or 0).
    virtual void remove(INaxDocObject* object, int flag1, int flag2) = 0;
    // slot 1: Ends a batch of removals (the host brings its lists and
    // display up to date once).
    virtual void commit() = 0;
};
