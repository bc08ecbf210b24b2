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
#include <mutex>
#include <string>
#include <vector>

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
    // "begin TEXT", "end" and "prompt TEXT" lines in order.
    std::vector<std::string> lines() const;
    // Steps begun and not yet ended.
    int openSteps() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    int open_ = 0;
    std::atomic<bool> abort_{false};
};
