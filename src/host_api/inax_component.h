#pragma once
// The component protocol the host binds a module through. EntryPoint hands
// the host the component object; the host asks it for "INaxComponent" to
// attach it and create objects, and for "INaxCompInternal" to identify it,
// enumerate its classes and run its tests.

#include "frame/nax_object.h"

class INaxHostHook;
class INaxTestService;
class NaxID;

class INaxComponent : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxComponent";

    // slot 0: installs the host hook (no reference is taken on it) and
    // registers the module's classes.
    virtual void attach(INaxHostHook* hook) = 0;
    // slot 1: the second start-up stage; true.
    virtual bool secondStage() = 0;
    // slot 2: creates an object by class identifier, as INaxClassFactory::createInstance.
    virtual int createInstance(const NaxID& id, INaxUnknown** out) = 0;
    // slot 3: the build stamp.
    virtual const char* buildStamp() = 0;
};

class INaxCompInternal : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxCompInternal";

    virtual void reserved0() = 0;  // slot 0: takes nothing, does nothing
    virtual void reserved1() = 0;  // slot 1: takes nothing, does nothing
    // slot 2: the component identifier.
    virtual const NaxID* componentId() = 0;
    // slot 3: the component name.
    virtual const char* componentName() = 0;
    // slot 4: the build stamp (the same as INaxComponent's).
    virtual const char* buildStamp() = 0;
    // slot 5: the number of registered classes.
    virtual int classCount() = 0;
    // slot 6: starts the enumeration of the registered class identifiers.
    virtual bool firstClass(NaxID* out) = 0;
    // slot 7: the next registered class identifier; false at the end.
    virtual bool nextClass(NaxID* out) = 0;
    // slot 8: the class name registered under `id`, or null.
    virtual const char* classNameOf(const NaxID& id) = 0;
    // slot 9: true.
    virtual bool reserved9() = 0;
    // slot 10: runs the module's tests through the host's test service (may be null).
    virtual void runTests(INaxTestService* service) = 0;
};
