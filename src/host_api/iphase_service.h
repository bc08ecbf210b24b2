#pragma once
// IPhaseService: the host's phases of document objects (what kind of model
// an object holds), looked up as the service "IPhaseService". Commands that
// create or re-type objects pass a phase object to the host's object
// builder; the module does nothing else with it.
//
// Operations in slot order; the other phases come with the commands that
// ask for them.

#include "frame/nax_object.h"

class IPhaseService : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPhaseService";

    // slot 0: The phase of point objects (owned by the service; never null).
    virtual INaxUnknown* pointPhase() = 0;
    // slot 1: The phase of ordered scans.
    virtual INaxUnknown* scanPhase() = 0;
    // slot 2: The phase of meshes (objects of type "Polygon").
    virtual INaxUnknown* polygonPhase() = 0;
};
