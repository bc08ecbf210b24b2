#pragma once
// INaxArrow: a scene node that draws an arrow, from an origin along a
// direction, with two length parameters and a shaft radius. The host makes
// one either through its node factory (INaxNodeFactory::create with
// "INaxArrow") or as a shape (INaxShapeFactory::addArrow, placed by a frame).
//
// Operations in slot order, after those of INaxSceneNode.

#include "host_api/inax_scene_node.h"

class NaxVector;

class INaxArrow : public virtual INaxSceneNode {
public:
    static constexpr const char kInterfaceName[] = "INaxArrow";

    // slot 0: The point the arrow starts from.
    virtual void setOrigin(const NaxVector& origin) = 0;
    // slot 1: The direction it points in (not necessarily unit).
    virtual void setDirection(const NaxVector& direction) = 0;
    // slots 2, 3: The arrow's two length parameters (the length of the
    // shaft and of the part beyond it, as the host draws them).
    virtual void setLength(double length) = 0;
    virtual void setExtent(double extent) = 0;
    // slot 4: The shaft radius.
    virtual void setRadius(double radius) = 0;
    // slot 5: Turns the arrow to point the other way.
    virtual void reverse() = 0;
    // slot 6: How the arrow is drawn (the commands pass 1: solid).
    virtual void setStyle(int style) = 0;
};
