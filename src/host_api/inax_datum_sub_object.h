#pragma once
// The datum kind of sub-object: INaxDatumSubObjectMgr, the manager part of an
// object's datum manager, and INaxDatumSubObject, the part of a datum (a plane, line or point the
// user placed on the object) through which it moves to another manager. See inax_sub_object_mgr.h.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxDatumSubObjectMgr : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxDatumSubObjectMgr";
    // Further operations of this manager come with their callers.
};

class INaxDatumSubObject : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxDatumSubObject";

    // slot 0: Leaves the manager that holds it (if any) and joins `manager`
    // (a manager of the same kind), keeping its geometry. False, nothing
    // changed, for a null or foreign manager.
    virtual bool moveTo(INaxDatumSubObjectMgr* manager) = 0;
};
