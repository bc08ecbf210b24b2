#pragma once
// ISGfxScene: the scene a view shows (IGfxViewMgr::currentView queried by
// this name), through its camera. Operations in slot order.

#include "frame/nax_object.h"

class INaxCamera;

class ISGfxScene : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "ISGfxScene";

    // slot 0: The scene's camera, borrowed; null when it has none.
    virtual INaxCamera* camera() = 0;
};
