#pragma once
// The stand-in host's user interface ("IUpdateGui"): counts the updates it
// was asked for and gives the prompt tail "Enter: OK | Esc: Cancel".

#include "host_api/iupdate_gui.h"

class RecordingUpdateGui : public virtual IUpdateGui {
public:
    static constexpr const char kClassName[] = "RecordingUpdateGui";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void update(int) override { ++updates_; }
    void promptText(LumWString& text) override;

    int updates() const { return updates_; }

private:
    int updates_ = 0;
};
