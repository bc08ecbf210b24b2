#pragma once
// The stand-in host's axis-aligner widget ("IAxisAlignerWidget", one for
// the services' life). There is no view to aim in: the direction it answers
// is the one a test (or the program) sets (setAimedDirection); until then
// it has none. It records every call ("attach 0 6", "setDialog",
// "setObject", "direction", "detach", "mouseDown 10 20", "mouseMove 10 20";
// "aligner ..." in a shared log) and adds no controls of its own.

#include <string>
#include <vector>

#include "geometry/nax_vector.h"
#include "host/services/call_log.h"
#include "host_api/iaxis_aligner_widget.h"

class RecordingAxisAlignerWidget : public virtual IAxisAlignerWidget {
public:
    static constexpr const char kClassName[] = "RecordingAxisAlignerWidget";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // ---- IGuiReceiver: only the view's mouse events are recorded ----------
    void guiEvent0(int) override {}
    void onToggle(int, int) override {}
    void onListSelect(int, int, int) override {}
    void guiEvent3(int, int, int) override {}
    void onNumberChanged(int, double, int) override {}
    void onIntChanged(int, int, int) override {}
    void guiEvent6(int, int) override {}
    void onButton(int, int) override {}
    void onTextChanged(int, const LumWString&) override {}
    void guiEvent9(int) override {}
    void guiEvent10(int) override {}
    void onMouseDown(IGuiEvent* event) override { recordEvent("mouseDown", event); }
    void onMouseMove(IGuiEvent* event) override { recordEvent("mouseMove", event); }
    void onMouseUp(IGuiEvent* event) override { recordEvent("mouseUp", event); }
    void onEvent(IGuiEvent*) override {}
    void guiEvent15(int) override {}
    void guiEvent16(int) override {}
    void guiEvent17(int, int) override {}
    void guiEvent18(int) override {}

    // ---- IAxisAlignerWidget ------------------------------------------------
    void attach(IGuiReceiver* owner, int a, int b) override;
    void setDialog(IGuiDialogBuilder* dialog) override;
    void setObject(INaxDocObject* object) override;
    // The set direction (normalised) with the origin as its point, which is
    // not known (false).
    bool direction(NaxVector& direction, NaxVector& point, bool& hasPoint) override;
    bool hasDirection() override { return aimed_; }
    void detach() override;

    // What a user's aiming would give; a zero vector takes the aim back.
    void setAimedDirection(const NaxVector& direction);
    IGuiReceiver* owner() const { return owner_; }
    INaxDocObject* object() const { return object_; }
    std::vector<std::string> calls() const { return record_.calls(); }
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "aligner"); }

private:
    void recordEvent(const char* what, IGuiEvent* event);

    IGuiReceiver* owner_ = nullptr;    // not held
    INaxDocObject* object_ = nullptr;  // not held
    NaxVector direction_;
    bool aimed_ = false;
    CallRecord record_;
};
