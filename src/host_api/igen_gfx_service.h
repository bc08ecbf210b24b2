#pragma once
// IGenGfxService: the host's graphics service, looked up by name. Commands
// ask it how the current view looks at an object.
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "geometry/matrix4.h"

class INaxDocObject;

class IGenGfxService : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGenGfxService";

    // slot 0: The transform from the space `from` to the space `to` for the
    // object in view `view` (-1: the current view). The commands ask for
    // (2, 5, object, -1): its rotation part carries the view axis (0, 0, 1),
    // which points from the scene towards the viewer, into the object's
    // coordinates.
    virtual Matrix4 viewTransform(int from, int to, INaxDocObject* object, int view) = 0;
};
