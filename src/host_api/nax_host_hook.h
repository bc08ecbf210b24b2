#pragma once
// The host hook: the one host object through which the module reaches every
// host service, creates host objects by interface name, and counts the
// references of its own objects. It is a table of operations, not an
// INaxUnknown. The module calls five of its slots; the rest are kept as
// placeholders so that the declaration order matches the host's table.

class NaxID;
class LumCString;

class INaxHostHook {
public:
    virtual int reserved0() { return 0; }  // slot 0: not called by the module

    // slot 1: creates an instance of a host class, answered as the named interface.
    // The new object's interface pointer goes to *out; the status is handed back unchanged.
    virtual int createInstance(const NaxID* classId, const LumCString* interfaceName,
                               void** out) = 0;

    virtual int reserved2() { return 0; }  // slot 2
    virtual int reserved3() { return 0; }  // slot 3
    virtual int reserved4() { return 0; }  // slot 4
    virtual int reserved5() { return 0; }  // slot 5

    // slot 6: looks up a service or object by interface name. *out receives the
    // interface pointer (as answered by queryInterface for that name) or is left
    // as it was. No reference is handed over: a caller that keeps it adds one.
    virtual int lookUp(const LumCString* interfaceName, void** out) = 0;

    virtual int reserved7() { return 0; }  // slot 7
    virtual int reserved8() { return 0; }  // slot 8

    // slot 9: a status value whose low byte the module shows as one character.
    virtual int testStatus() = 0;

    // slot 10: adds one reference to the count at the given address.
    virtual void increment(int* refCount) = 0;

    // slot 11: removes one reference; true when the count reached zero and the
    // object must be destroyed by its owner module.
    virtual bool decrement(int* refCount) = 0;

protected:
    ~INaxHostHook() = default;
};
