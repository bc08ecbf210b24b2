#pragma once
// The csys kind of sub-object: INaxCSysSubObjectMgr, the manager part of an
// object's csys manager, and INaxCSysSubObject, the part of a coordinate system the user defined on
// the object through which it moves to another manager. See inax_sub_object_mgr.h.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxCSysSubObject;
class Matrix4;

class INaxCSysSubObjectMgr : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxCSysSubObjectMgr";

    // slot 0: The coordinate system the user made active on the object,
    // borrowed; null when none is active.
    virtual INaxCSysSubObject* activeCSys() = 0;
};

class INaxCSysSubObject : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxCSysSubObject";

    // slot 0: Leaves the manager that holds it (if any) and joins `manager`
    // (a manager of the same kind), keeping its geometry. False, nothing
    // changed, for a null or foreign manager.
    virtual bool moveTo(INaxCSysSubObjectMgr* manager) = 0;
    // slot 1: The coordinate system's frame in its object's coordinates
    // into `out`: its x, y and z axes as the columns 0 to 2, its origin as
    // column 3. False, `out` untouched, when it has no frame.
    virtual bool coordinateFrame(Matrix4& out) = 0;
};
