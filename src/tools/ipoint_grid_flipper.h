#pragma once
// IPointGridFlipper: mirrors the grid rows of a host scan, which turns its
// surface and its normals round (PointGridFlipper). Made by the interface
// name "IPointGridFlipper". Operations in slot order.

#include "frame/nax_object.h"

class IPointGridFlipper : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridFlipper";

    // slot 0: Binds the object's scan (the grid tools' attach).
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Records the undo step (when the scan records history), then
    // mirrors the rows; the selection and the fixed points follow their
    // grid quads. False without a scan. (Also `run`.)
    virtual bool flip() = 0;
};
