#pragma once
// INaxObjectUpdater: the host's service that gives document objects a new
// model ("INaxObjectUpdater"). What a command changes through it between
// two finish calls is one step of the document's undo history.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxDocObject;

class INaxObjectUpdater : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxObjectUpdater";

    // slot 0: The object's model becomes `model` (a mesh: "INaxMesh"); the
    // object holds it from now on. False when the object or the model is
    // null or the host cannot hold that model.
    virtual bool replaceModel(INaxDocObject* object, INaxUnknown* model) = 0;
    // slot 1: The object's phase (a phase of IPhaseService).
    virtual void setPhase(INaxDocObject* object, INaxUnknown* phase) = 0;
    // slot 2: The changes are complete: the objects changed are told so.
    virtual void finish() = 0;
};
