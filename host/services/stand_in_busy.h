#pragma once
// The stand-in host's busy services over a BusyDisplay:
// - StandInBusyBlock (IGuiBusyBlock): each look-up makes a new block; begin
//   shows the step on the display and the block's end (its last reference
//   going) ends it. A block that was never begun shows nothing.
// - StandInBusyState (IGuiBusyState): one service; abortRequested asks the
//   display, setPrompt shows the prompt there.
// - StandInThemeMgr (IGuiThemeMgr): the name of the key that aborts a busy
//   step, as the program's user presses it ("Ctrl+C" unless set); the texts
//   of the mouse buttons ("Left drag", "Right drag") and of the keys of the
//   actions "Clear All" ("Ctrl+D"), "Undo" ("Ctrl+Z") and "Redo"
//   ("Ctrl+Y"; any other action has no key: empty), each call recorded.

#include <string>
#include <vector>

#include "host/services/busy_display.h"
#include "host_api/igui_busy_block.h"
#include "host_api/igui_busy_state.h"
#include "host_api/igui_theme_mgr.h"

class StandInBusyBlock : public virtual IGuiBusyBlock {
public:
    explicit StandInBusyBlock(BusyDisplay& display) : display_(display) {}
    ~StandInBusyBlock() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInBusyBlock"; }

    // A new block on `display` (count 0, interface in *iface).
    static INaxUnknown* create(BusyDisplay& display, void** iface);

    // A second begin changes the text of the step (one step per block).
    void begin(const LumWString& text, int abortable) override;

private:
    BusyDisplay& display_;
    bool begun_ = false;
};

class StandInBusyState : public virtual IGuiBusyState {
public:
    explicit StandInBusyState(BusyDisplay& display) : display_(display) {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInBusyState"; }

    bool abortRequested() override { return display_.abortRequested(); }
    void setPrompt(const LumWString& text) override;

private:
    BusyDisplay& display_;
};

class StandInThemeMgr : public virtual IGuiThemeMgr {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInThemeMgr"; }

    void abortKeyName(LumWString& name, int form) override;
    void mouseButtonText(LumWString& text, int button) override;
    void actionKeyText(LumWString& text, const char* action, int form) override;

    // UTF-8.
    void setAbortKey(const std::string& name) { abortKey_ = name; }
    // The text calls so far ("mouseButtonText 0", "actionKeyText Undo 1").
    std::vector<std::string> calls() const { return record_.calls(); }
    // Copies every call from now on into `log` as "theme CALL" (none: null).
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "theme"); }

private:
    std::string abortKey_ = "Ctrl+C";
    CallRecord record_;
};
