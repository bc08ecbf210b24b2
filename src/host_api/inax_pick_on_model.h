#pragma once
// INaxPickOnModel: the host's picking service, looked up by name: finds the
// point of the model under the mouse position of a view event.
//
// Operations in slot order; the hit's object and element come with the
// commands that ask for them. hitPoint is in the coordinates of the hit
// object's data: its placement (IGenGfxService::objectTransform) brings it
// into the world.

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class IGuiEvent;

class INaxPickOnModel : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPickOnModel";

    // slot 0: Picks at the event's mouse position; the answer stays until
    // the next pick.
    virtual void pick(IGuiEvent* event) = 0;
    // slot 1: Whether the last pick hit the model; commands pass 0.
    virtual bool hasHit(int index) = 0;
    // slot 2: The position hit (model coordinates); commands pass 0. The
    // zero vector without a hit.
    virtual NaxVector hitPoint(int index) = 0;
    // slot 3: The index (1-based) of the point of the picked object the
    // last pick hit; 0 without a hit or when the hit is no point.
    virtual int hitIndex() = 0;
    // slot 4: The model the last pick hit (a document object's model part,
    // such as its points), borrowed; null without a hit. INaxDoc::modelObject
    // finds the object holding it.
    virtual INaxUnknown* hitModel() = 0;
};
