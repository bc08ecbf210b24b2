#pragma once
// The stand-in host's macro manager: check(1) answers whether a script is
// running the current command (the command container sets this for the
// length of a script run); isRecording(1) whether a macro is being recorded
// (set by the test; the program records none); isActive(1) whether a script
// is being played (the program sets it for its whole run, the test as it
// likes); other questions answer false. Every isRecording call is counted.

#include <atomic>

#include "host_api/imacro_mgr.h"

class StandInMacroMgr : public virtual IMacroMgr {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInMacroMgr"; }

    bool check(int what) override { return what == 1 && scriptRunning_.load(); }
    bool isRecording(int what) override {
        ++recordingAsked_;
        return what == 1 && recording_.load();
    }

    bool isActive(int what) override { return what == 1 && scriptActive_.load(); }

    void setScriptRunning(bool on) { scriptRunning_.store(on); }
    void setScriptActive(bool on) { scriptActive_.store(on); }
    void setRecording(bool on) { recording_.store(on); }
    int recordingAsked() const { return recordingAsked_.load(); }

private:
    std::atomic<bool> scriptRunning_{false};
    std::atomic<bool> recording_{false};
    std::atomic<bool> scriptActive_{false};
    std::atomic<int> recordingAsked_{0};
};
