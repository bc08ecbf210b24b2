#pragma once
// The stand-in host's graphics tools (IGfxTools): a terminal program has no
// accelerator, so no device is ever usable and the point smoother always
// runs on its own worker threads. The host offers no
// "INaxMultiCorePointSmoother" either.

#include "host_api/igfx_tools.h"

class StandInGfxTools : public virtual IGfxTools {
public:
    static constexpr const char kClassName[] = "StandInGfxTools";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool hasUsableDevice() override { return false; }

    static INaxUnknown* create(void** iface);
};
