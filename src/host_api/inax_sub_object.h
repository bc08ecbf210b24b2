#pragma once
// INaxSubObject: an item a document object carries beside its data (a datum,
// a feature, a coordinate system), held by one of the object's sub-object
// managers (inax_sub_object_mgr.h). Every sub-object answers this part and
// the part of its kind (INaxDatumSubObject, INaxFeatureSubObject,
// INaxCSysSubObject), through which it moves to another object's manager.
//
// Operations in slot order.

#include "frame/nax_object.h"

class Matrix4;

class INaxSubObject : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxSubObject";

    // slot 0: Applies the transform to the sub-object's geometry (its place
    // becomes m x place): a caller that moves the sub-object to another
    // object first hands it its old object's placement, so that it keeps
    // its place in the world.
    virtual void transform(const Matrix4& m) = 0;
};
