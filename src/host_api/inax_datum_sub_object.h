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

    // slot 0: Takes every datum the manager holds out of the graphics
    // document (they are drawn no more), as their object leaves it. The
    // datums stay with the manager and keep their place; one that moves to
    // another manager is drawn with that manager's object again.
    virtual void detachAll() = 0;
    // slot 1: Takes back detachAll: every datum the manager holds is drawn
    // again, as its object returns to the graphics document.
    virtual void attachAll() = 0;
};

class INaxDatumSubObject : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxDatumSubObject";

    // slot 0: Leaves the manager that holds it (if any) and joins `manager`
    // (a manager of the same kind), keeping its geometry. False, nothing
    // changed, for a null or foreign manager.
    virtual bool moveTo(INaxDatumSubObjectMgr* manager) = 0;
};
