#pragma once
// INaxFeatureExt: the geometric part of a host feature object (plane, line,
// point, ...): the nearest point of the feature to a given point, with the
// feature's unit normal there, and the feature's bounding box. Reached by
// the query "INaxFeatureExt" on a feature object; a feature that does not
// answer it cannot be projected onto.
//
// Operations in slot order.

#include "frame/nax_object.h"

class NaxVector;

class INaxFeatureExt : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxFeatureExt";

    // slot 0: `nearest` := the point of the feature nearest to `point`;
    // when `normal` is given, *normal := the feature's unit normal there (a
    // plane's normal; for a line or a point the unit direction from it to
    // `point`, the zero vector when `point` lies on it).
    virtual void project(const NaxVector& point, NaxVector& nearest, NaxVector* normal) = 0;
    // slot 1: Grows the box [min, max] to cover the feature's extent (an
    // unbounded feature covers -/+ the largest float on every axis). The
    // caller starts with an empty box (min above max).
    virtual void boundingBox(NaxVector& min, NaxVector& max) = 0;
};
