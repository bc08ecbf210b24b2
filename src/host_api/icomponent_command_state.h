#pragma once
// The host's state object, handed to a command's isEnabled: named flags
// ("inCommand", "sectionCurrent", "singleObjectActive", "allObjectsEmpty",
// "anyObjectsSelected", "hasPointScanLines", "recordingMacro"), the type of
// the active objects ("Point", "Scan", "Polygon") and the objects themselves.

#include "frame/nax_object.h"

class INaxDocObject;
class INaxObjectIter;

class IComponentCommandState : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComponentCommandState";

    virtual bool flag(const char* name) = 0;
    virtual bool activeTypeIs(const char* type) = 0;
    virtual int objectCount() = 0;
    virtual int activeObjectCount() = 0;
    // The active objects, first to last: the state object's own walk
    // (borrowed; each call starts it again at the first object).
    virtual INaxObjectIter* activeObjects() = 0;
    virtual INaxDocObject* activeObject() = 0;
};
