#pragma once
// The stand-in host's renderer: nothing is drawn; it keeps the depth of the
// suspensions, counts every suspend and resume call (so a test sees that a
// command resumed as often as it suspended) and keeps every redraw request's
// flag in order ("redraw 0" in its record).

#include <string>
#include <vector>

#include "host/services/call_log.h"
#include "host_api/igfx_renderer.h"

class RecordingRenderer : public virtual IGfxRenderer {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "RecordingRenderer"; }

    int suspendDrawing() override {
        ++suspendCalls_;
        return ++suspended_;
    }
    int resumeDrawing() override {
        ++resumeCalls_;
        return suspended_ > 0 ? --suspended_ : 0;
    }
    void requestRedraw(int flag) override {
        redraws_.push_back(flag);
        record_.add("redraw " + std::to_string(flag));
    }

    int suspended() const { return suspended_; }
    int suspendCalls() const { return suspendCalls_; }
    int resumeCalls() const { return resumeCalls_; }
    const std::vector<int>& redraws() const { return redraws_; }
    // Copies every call from now on into `log` as "renderer CALL" (none: null).
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "renderer"); }

private:
    int suspended_ = 0;
    int suspendCalls_ = 0;
    int resumeCalls_ = 0;
    std::vector<int> redraws_;
    CallRecord record_;
};
