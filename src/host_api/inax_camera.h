#pragma once
// INaxCamera: the camera of a view's scene (ISGfxScene::camera).
// Operations in slot order.

#include "frame/nax_object.h"
#include "geometry/matrix4.h"

class INaxCamera : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxCamera";

    // slot 0: The point the camera turns and zooms about (world
    // coordinates).
    virtual void setFocus(double x, double y, double z) = 0;
    // slot 1: The view matrix: world coordinates into the camera's, in
    // which the camera stands at the origin and looks down its -z axis
    // with its y axis up.
    virtual void setView(const Matrix4& view) = 0;
};
