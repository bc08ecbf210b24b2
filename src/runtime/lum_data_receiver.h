#pragma once
// LumDataReceiver: the base of the module's settings receivers. Every
// notification does nothing, so that a subclass overrides only the one it
// needs.

#include "host_api/inax_data_receiver.h"

class LumDataReceiver : public virtual INaxDataReceiver {
public:
    static constexpr const char kClassName[] = "LumDataReceiver";

    // Answers "LumDataReceiver", "INaxUnknown" and "INaxDataReceiver".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }
    // The chain of this class, for subclasses that add interfaces.
    static bool queryLumDataReceiver(const char* name, void* context, LumDataReceiver* self);

    void onNotice0(const char*, int, int) override {}
    void onNotice1(const char*, int, int) override {}
    void onInt(const char*, int) override {}
    void onBool(const char*, bool) override {}
    void onDouble(const char*, double) override {}
    void onString(const char*, const LumWString*) override {}
    void onChanged(const char*) override {}
};
