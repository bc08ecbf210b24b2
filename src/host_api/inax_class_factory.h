#pragma once
// The host's class-factory interface: a table from class identifier to a
// maker of objects, which the host enumerates and creates from. Not an
// INaxUnknown: it has no reference count.

class INaxUnknown;
class NaxID;

class INaxClassFactory {
public:
    virtual ~INaxClassFactory() = default;  // slot 0

    // slot 1: creates an object of the class registered under `id`. Unknown
    // identifier: answers 0 and leaves *out untouched. Otherwise *out receives
    // the new object's INaxUnknown part (count 0: the caller adds the first
    // reference, null when the object could not be made) and the answer is
    // the factory's status (1).
    virtual int createInstance(const NaxID& id, INaxUnknown** out) = 0;

    // slot 2: the number of registered identifiers.
    virtual int count() = 0;

    // slot 3: starts the (single) enumeration; false on an empty table, *out unchanged.
    virtual bool first(NaxID* out) = 0;

    // slot 4: the next identifier of the enumeration; false once every one was
    // reported or when none was started.
    virtual bool next(NaxID* out) = 0;

    // slot 5: the class name registered under `id`, or null.
    virtual const char* factoryName(const NaxID& id) = 0;
};
