#pragma once
// The stand-in host's macro manager: check(1) answers whether a script is
// running the current command (the command container sets this for the
// length of a script run); other questions answer false.

#include <atomic>

#include "host_api/imacro_mgr.h"

class StandInMacroMgr : public virtual IMacroMgr {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInMacroMgr"; }

    bool check(int what) override { return what == 1 && scriptRunning_.load(); }

    void setScriptRunning(bool on) { scriptRunning_.store(on); }

private:
    std::atomic<bool> scriptRunning_{false};
};
