#pragma once
// INaxDoc: the host's document, a service looked up by name.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxDocObject;
class INaxObjectIter;

class INaxDoc : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxDoc";

    // slot 0: The document's active object (the current one of the active
    // objects), borrowed; null when none is active. The commands pass 0
    // and 0.
    virtual INaxDocObject* activeObject(int a, int b) = 0;
    // slot 1: The document object holding `model` as one of its model parts
    // (as INaxPickOnModel::hitModel answers it), borrowed; null when no
    // object of the document holds it.
    virtual INaxDocObject* modelObject(INaxUnknown* model) = 0;
    // slot 2: Makes the object the only active one (and the current one).
    virtual void activate(INaxDocObject* object) = 0;
    // slot 3: Adds the object to the active objects (after those active).
    virtual void addActive(INaxDocObject* object) = 0;
    // slot 4: A walk over every object of the document, in document order,
    // borrowed; it stays valid until the next call. The commands pass 2, 0,
    // 0 and 0 (all objects, whatever their kind or state).
    virtual INaxObjectIter* objects(int kind, int a, int b, int c) = 0;
};
