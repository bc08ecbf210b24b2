#pragma once
// IGfxViewMgr: the host's view manager, a service looked up by name. It
// hands out the view the user looks through now; commands query that view
// for its scene ("ISGfxScene") to reach the camera. Operations in slot
// order.

#include "frame/nax_object.h"

class IGfxViewMgr : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGfxViewMgr";

    // slot 0: The current view, borrowed; null when there is none.
    virtual INaxUnknown* currentView() = 0;
};
