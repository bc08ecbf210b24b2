/*
 * Counts entries per state name, so nested entries of one state need as many leaves. A state whose
 * count falls to 0 is dropped from the map, which therefore holds only states still entered.
 */
#include "host/document/recording_state_mgr.h"

#include "frame/query_context.h"

namespace {

// Turns a null name into empty text, since std::string can't take null.
std::string textOf(const LumCString& name) {
    return name.c_str() ? name.c_str() : "";
}

}  // namespace

bool RecordingStateMgr::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IStateMgr*>(this),
                              IStateMgr::kInterfaceName);
}

void RecordingStateMgr::enterState(const LumCString& name) {
    const std::string text = textOf(name);
    record_.add("enterState " + text);
    ++entered_[text];
}

void RecordingStateMgr::leaveState(const LumCString& name) {
    const std::string text = textOf(name);
    record_.add("leaveState " + text);
    auto it = entered_.find(text);
    if (it == entered_.end()) return;
    // Entered twice, a state goes from 2 to 1 here and stays; the next leave reaches 0 and erases
    // it.
    if (--it->second == 0) entered_.erase(it);
}

int RecordingStateMgr::depth(const std::string& name) const {
    auto it = entered_.find(name);
    return it == entered_.end() ? 0 : it->second;
}
