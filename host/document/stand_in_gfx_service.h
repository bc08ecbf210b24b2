#pragma once
// The stand-in host's graphics service ("IGenGfxService"). Its one view
// looks along -z at every object, with x to the right and y up: the view
// transform is the identity for any spaces and object, so the view axis
// (0, 0, 1) (towards the viewer) is +z. Every call is recorded
// ("viewTransform 2 5 -1").

#include <string>
#include <vector>

#include "host/services/call_log.h"
#include "host_api/igen_gfx_service.h"

class StandInGfxService : public virtual IGenGfxService {
public:
    static constexpr const char kClassName[] = "StandInGfxService";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    Matrix4 viewTransform(int from, int to, INaxDocObject* object, int view) override;

    std::vector<std::string> calls() const { return record_.calls(); }
    // Copies every call from now on into `log` as "gfx CALL" (none: null).
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "gfx"); }

private:
    CallRecord record_;
};
