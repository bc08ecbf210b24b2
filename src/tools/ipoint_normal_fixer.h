#pragma once
// IPointNormalFixer: recomputes the normals of a host point object from
// neighbourhoods of a chosen size, each new normal turned to agree with the
// one it replaces (the algorithm "IComplex0D_NormalFixer", made by name).
// Records no undo step and does not redraw. Made by the interface name
// "IPointNormalFixer". Operations in slot order; the commands know some of
// them by other names (noted below).

#include "frame/nax_object.h"

class IPointNormalFixer : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointNormalFixer";

    // slot 0: Binds the object answering "INaxPoints", makes the fixer and
    // gives it the object's point set. False for null, an object that is no
    // point object, or a tool already attached.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: The fixer's neighbourhood-normal switch: on takes the
    // neighbourhood service's own normal of each point instead of the
    // normal of a fitted plane. Nothing when not attached. (Also called
    // setUseQuadrics by the commands.)
    virtual void setFixerFlag(bool flag) = 0;
    // slot 2: Recomputes the normals of the live points with about 10, 20,
    // 40 or 80 neighbours for level 0 (or below), 1, 2, 3 (or above),
    // keeping each point's orientation; the angle (radians) is passed on and
    // not used. Answers the fixer's result: false when not attached, when the
    // object has no normals to fix (nothing is written then) or when
    // cancelled (the object's normals are then as they were). (Also called
    // fix (level, angle, 1) by the commands, the 1 being the
    // keep-orientation switch this tool always sets.)
    virtual bool fixNormals(int level, double angle) = 0;
};
