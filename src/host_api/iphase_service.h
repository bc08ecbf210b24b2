#pragma once
// IPhaseService: the host's phases of document objects (what kind of model
// an object holds), looked up as the service "IPhaseService". Commands that
// create or re-type objects pass a phase object to the host's object
// builder; the module does nothing else with it.
//
// Operations in slot order; the other phases come with the commands that
// ask for them.

#include "frame/nax_object.h"

class INaxDocObject;

class IPhaseService : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPhaseService";

    // slot 0: The phase of point objects (owned by the service; never null).
    virtual INaxUnknown* pointPhase() = 0;
    // slot 1: The phase of ordered scans.
    virtual INaxUnknown* scanPhase() = 0;
    // slot 2: The phase of meshes (objects of type "Polygon").
    virtual INaxUnknown* polygonPhase() = 0;
    // slot 3: The phase of the document's k-th active object (k = 1: the
    // current one); null when there is none.
    virtual INaxUnknown* activePhase(int k) = 0;
    // slot 4: The phase of the object (by its type); null for null or an
    // object of another type.
    virtual INaxUnknown* objectPhase(INaxDocObject* object) = 0;
};
