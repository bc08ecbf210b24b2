#pragma once
// The host's settings store: values by slash-separated keys
// ("Directories/Logs Directory", "Memory/MemLimit"), with change notices to
// registered INaxDataReceiver objects.
//
// Only two positions of the host's table are known for certain: the double
// getter is slot 10 and the receiver registration slot 31. The other
// operations the module calls are placed in slots that no known operation
// uses; unknown slots are kept as placeholders.

#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class INaxDataReceiver;

class IDataStore : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IDataStore";

    // slot 0: whether the key holds a value.
    virtual bool hasKey(const char* key) = 0;
    virtual void reserved1() {}  // slot 1
    virtual void reserved2() {}  // slot 2
    virtual void reserved3() {}  // slot 3
    virtual void reserved4() {}  // slot 4
    virtual void reserved5() {}  // slot 5
    virtual void reserved6() {}  // slot 6
    // slots 7-10: the value of a key; an unset key answers false, 0, 0.0 or
    // an empty string and stores false in *found (when given).
    virtual bool getBool(const char* key, bool* found) = 0;          // slot 7
    virtual int getInt(const char* key, bool* found) = 0;            // slot 8
    virtual LumWString getString(const char* key, bool* found) = 0;  // slot 9
    virtual double getDouble(const char* key, bool* found) = 0;      // slot 10
    virtual void reserved11() {}                                     // slot 11
    virtual void reserved12() {}                                     // slot 12
    virtual void reserved13() {}                                     // slot 13
    virtual void reserved14() {}                                     // slot 14
    virtual void reserved15() {}                                     // slot 15
    virtual void reserved16() {}                                     // slot 16
    virtual void reserved17() {}                                     // slot 17
    virtual void reserved18() {}                                     // slot 18
    virtual void reserved19() {}                                     // slot 19
    // slots 20-23: store a value and notify the key's receivers. `source` is
    // the sender (0 from the module).
    virtual void setBool(int source, const char* key, bool value) = 0;                 // slot 20
    virtual void setInt(int source, const char* key, int value) = 0;                   // slot 21
    virtual void setString(int source, const char* key, const LumWString& value) = 0;  // slot 22
    virtual void setDouble(int source, const char* key, double value) = 0;             // slot 23
    virtual void reserved24() {}                                                       // slot 24
    virtual void reserved25() {}                                                       // slot 25
    virtual void reserved26() {}                                                       // slot 26
    virtual void reserved27() {}                                                       // slot 27
    virtual void reserved28() {}                                                       // slot 28
    virtual void reserved29() {}                                                       // slot 29
    // slot 30: tells the key's receivers that it changed, without a value.
    virtual void notifyChanged(int source, const char* key) = 0;
    // slot 31: registers a receiver for the key; the store keeps a reference.
    virtual void addReceiver(const char* key, INaxDataReceiver* receiver) = 0;
    // slot 32: removes a registration.
    virtual void removeReceiver(const char* key, INaxDataReceiver* receiver) = 0;
};
