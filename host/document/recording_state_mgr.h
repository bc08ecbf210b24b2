#pragma once
// The stand-in host's interaction states ("IStateMgr"): the states entered
// and not yet left, and a record of every call ("enterState SelectionCmd",
// "leaveState SelectionCmd"; "state enterState SelectionCmd" in a shared
// log). The stand-in view has no mouse, so a state changes nothing else.

#include <map>
#include <string>
#include <vector>

#include "host/services/call_log.h"
#include "host_api/istate_mgr.h"

class RecordingStateMgr : public virtual IStateMgr {
public:
    static constexpr const char kClassName[] = "RecordingStateMgr";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void enterState(const LumCString& name) override;
    // Leaving a state that is not entered is recorded and changes nothing.
    void leaveState(const LumCString& name) override;

    // How many times the state is entered now (entries less leaves).
    int depth(const std::string& name) const;
    std::vector<std::string> calls() const { return record_.calls(); }
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "state"); }

private:
    std::map<std::string, int> entered_;
    CallRecord record_;
};
