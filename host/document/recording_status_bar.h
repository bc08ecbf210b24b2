#pragma once
// The stand-in host's status bar ("IGuiStatusBar"): the prompt text shown,
// the texts saved per owner (push, pop) and a record of every call
// ("text", "push <text>", "pop", "setText <text>",
// "resetProgress <percent>") and the progress line's position.

#include <map>
#include <string>
#include <vector>

#include "host/services/call_log.h"
#include "host_api/igui_status_bar.h"

class RecordingStatusBar : public virtual IGuiStatusBar {
public:
    static constexpr const char kClassName[] = "RecordingStatusBar";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void text(LumWString& text) override;
    void push(const void* owner, const LumWString& text) override;
    void pop(const void* owner) override;
    void setText(const void* owner, const LumWString& text) override;
    void resetProgress(int percent) override;

    // The text shown now (UTF-8).
    const std::string& shown() const { return shown_; }
    void show(const std::string& text) { shown_ = text; }
    // The progress line's position in percent (0..100).
    int progress() const { return progress_; }
    void setProgress(int percent) { progress_ = percent; }
    // The number of texts saved for an owner and not popped yet.
    int savedFor(const void* owner) const;
    std::vector<std::string> calls() const { return record_.calls(); }
    // Copies every call from now on into `log` as "status CALL" (none: null).
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "status"); }

private:
    std::string shown_;
    int progress_ = 0;
    std::map<const void*, std::vector<std::string>> saved_;
    CallRecord record_;
};
