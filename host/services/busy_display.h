#pragma once
// BusyDisplay: where the stand-in host's busy indicator shows the steps of a
// command (IGuiBusyBlock), asks whether the user wants the step aborted
// (IGuiBusyState::abortRequested) and shows the prompt a command sets. This
// base records the steps and prompts ("begin Performing ...", "end") and
// answers the abort flag set through requestAbort; the program's terminal
// display derives it to draw them.
//
// Thread-safe: a step may poll for abort from any thread.

#include <atomic>
#include <string>
#include <vector>

#include "host/services/call_log.h"

class BusyDisplay {
public:
    BusyDisplay() = default;
    BusyDisplay(const BusyDisplay&) = delete;
    BusyDisplay& operator=(const BusyDisplay&) = delete;
    virtual ~BusyDisplay() = default;

    // A step begins with its text (UTF-8; empty for the indicator alone);
    // `abortable` when the user may abort it.
    virtual void beginBusy(const std::string& text, bool abortable);
    // The step's indicator goes away.
    virtual void endBusy();
    virtual bool abortRequested() const { return abort_.load(); }
    virtual void setPrompt(const std::string& text);

    // From now on abortRequested answers true (false again with `false`).
    void requestAbort(bool on = true) { abort_.store(on); }
    // "begin TEXT" ("begin abortable TEXT" for a step the user may abort;
    // no TEXT for the indicator alone), "end" and "prompt TEXT" lines in order.
    std::vector<std::string> lines() const { return record_.calls(); }
    // Steps begun and not yet ended.
    int openSteps() const { return open_.load(); }
    // Copies every line from now on into `log` as "busy LINE" (none: null).
    void copyLinesInto(CallLog* log) { record_.copyInto(log, "busy"); }

private:
    CallRecord record_;
    std::atomic<int> open_{0};
    std::atomic<bool> abort_{false};
};
