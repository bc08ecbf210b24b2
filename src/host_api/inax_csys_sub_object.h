#pragma once
// The csys kind of sub-object: INaxCSysSubObjectMgr, the manager part of an
// object's csys manager, and INaxCSysSubObject, the part of a coordinate system the user defined on
// the object through which it moves to another manager. See inax_sub_object_mgr.h.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxCSysSubObjectMgr : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxCSysSubObjectMgr";
    // Further operations of this manager come with their callers.
};

class INaxCSysSubObject : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxCSysSubObject";

    // slot 0: Leaves the manager that holds it (if any) and joins `manager`
    // (a manager of the same kind), keeping its geometry. False, nothing
    // changed, for a null or foreign manager.
    virtual bool moveTo(INaxCSysSubObjectMgr* manager) = 0;
};
