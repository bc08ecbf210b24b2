#pragma once
// The feature kind of sub-object: INaxFeatureSubObjectMgr, the manager part of an
// object's feature manager, and INaxFeatureSubObject, the part of a feature (a fitted shape the
// user kept on the object) through which it moves to another manager. See inax_sub_object_mgr.h.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxFeatureSubObjectMgr : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxFeatureSubObjectMgr";
    // Further operations of this manager come with their callers.
};

class INaxFeatureSubObject : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxFeatureSubObject";

    // slot 0: Leaves the manager that holds it (if any) and joins `manager`
    // (a manager of the same kind), keeping its geometry. `flag` is 1 from every caller. False,
    // nothing changed, for a null or foreign manager.
    virtual bool moveTo(INaxFeatureSubObjectMgr* manager, int flag) = 0;
};
