#pragma once
// IGfxTools: the host's graphics tools, asked whether an accelerator device
// is usable for computing. The point smoother asks before it looks for the
// host's accelerated smoothing service ("INaxMultiCorePointSmoother").
//
// Operations in slot order.

#include "frame/nax_object.h"

class IGfxTools : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGfxTools";

    // slot 0: Whether a device that the accelerated services can run on is
    // present and usable.
    virtual bool hasUsableDevice() = 0;
};
