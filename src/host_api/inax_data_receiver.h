#pragma once
// Receiver of change notices from the host's settings store. Keys are
// slash-separated narrow texts ("Memory/MemLimit").

#include "frame/nax_object.h"

class LumWString;

class INaxDataReceiver : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxDataReceiver";

    // slots 0, 1: notices of three words the module does not use.
    virtual void onNotice0(const char* key, int a, int b) = 0;
    virtual void onNotice1(const char* key, int a, int b) = 0;
    // slot 2: an int value changed.
    virtual void onInt(const char* key, int value) = 0;
    // slot 3: a bool value changed.
    virtual void onBool(const char* key, bool value) = 0;
    // slot 4: a double value changed (the only notice the module uses).
    virtual void onDouble(const char* key, double value) = 0;
    // slot 5: a string value changed.
    virtual void onString(const char* key, const LumWString* value) = 0;
    // slot 6: the key was announced changed without a value (notifyChanged).
    virtual void onChanged(const char* key) = 0;
};
