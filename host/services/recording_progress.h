#pragma once
// The stand-in host's progress service: records every fraction shown and
// every cancel poll, and answers as the test tells it (update answers false
// once cancelling is switched on; polls answer the cancel switch; the
// progress text is the one set last).

#include <mutex>
#include <vector>

#include "host_api/inax_progress.h"

class RecordingProgress : public virtual INaxProgress {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "RecordingProgress"; }

    bool update(float fraction) override;
    bool isCancelled() override;
    void reset() override;
    bool query3() override { return false; }
    void notify4() override {}
    void notify5() override {}
    void notify6(int, int) override {}
    void notify7(int) override {}
    void notify8(int, int) override {}
    // The text set last (empty at first).
    LumWString text() override;

    // From now on update answers false and polls answer true (or the reverse).
    void setCancelling(bool on);
    std::vector<float> updates() const;
    int polls() const;
    // The text `text` answers from now on.
    void setText(const LumWString& text);
    // Forgets the recorded updates and polls.
    void clearRecord();

private:
    mutable std::mutex mutex_;
    std::vector<float> updates_;
    int polls_ = 0;
    bool cancelling_ = false;
    LumWString text_;
};
