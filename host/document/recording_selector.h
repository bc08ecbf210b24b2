#pragma once
// The stand-in host's selection tool. There is no view to paint in: the
// region it answers for every object is the box a test or the program set
// (all of space until then), with the add mode; it is a BoxPointSelection,
// so it answers "INaxGeneralPointSelection". A region object set with
// setRegion is answered instead, as it is. Every call is recorded
// ("press", "selectionOf object 1").

#include <string>
#include <vector>

#include "frame/iptr.h"
#include "host/services/call_log.h"
#include "host_api/inax_selector.h"

class RecordingSelector : public virtual INaxSelector {
public:
    RecordingSelector();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "RecordingSelector"; }

    void press(IGuiEvent* event, int a, int b, int c) override;
    void drag(IGuiEvent* event) override;
    // Ends the painting: true after a press, false without one.
    bool release(IGuiEvent* event) override;
    void handleEvent(IGuiEvent* event) override;
    // A new region (one reference for the caller).
    INaxUnknown* selectionOf(INaxDocObject* object, int mode, int a) override;

    // The box the next regions cover (three doubles each, bounds included).
    void setBox(const double* low, const double* high);
    // The object every later selectionOf answers (the selector keeps one
    // reference); null goes back to the box.
    void setRegion(INaxUnknown* region) { region_ = region; }
    std::vector<std::string> calls() const { return record_.calls(); }
    // Copies every call from now on into `log` as "selector CALL" (none: null).
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "selector"); }

private:
    double low_[3];
    double high_[3];
    IPtr<INaxUnknown> region_;
    bool painting_ = false;  // between a press and its release
    CallRecord record_;
};
