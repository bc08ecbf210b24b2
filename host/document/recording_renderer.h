#pragma once
// The stand-in host's renderer: nothing is drawn; it counts suspensions and
// keeps every redraw request's flag in order ("redraw 0" in its record).

#include <string>
#include <vector>

#include "host/services/call_log.h"
#include "host_api/igfx_renderer.h"

class RecordingRenderer : public virtual IGfxRenderer {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "RecordingRenderer"; }

    int suspendDrawing() override { return ++suspended_; }
    int resumeDrawing() override { return suspended_ > 0 ? --suspended_ : 0; }
    void requestRedraw(int flag) override {
        redraws_.push_back(flag);
        record_.add("redraw " + std::to_string(flag));
    }

    int suspended() const { return suspended_; }
    const std::vector<int>& redraws() const { return redraws_; }
    // Copies every call from now on into `log` as "renderer CALL" (none: null).
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "renderer"); }

private:
    int suspended_ = 0;
    std::vector<int> redraws_;
    CallRecord record_;
};
