#pragma once
// The stand-in host's script engine ("IScriptEngine"): whether a script is
// running is what its runner says (setRunning); the program says so for
// the time `cloudops run` runs a script.

#include "host_api/iscript_engine.h"

class StandInScriptEngine : public virtual IScriptEngine {
public:
    static constexpr const char kClassName[] = "StandInScriptEngine";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool isRunning() override { return running_; }
    void setRunning(bool running) { running_ = running; }

private:
    bool running_ = false;
};
