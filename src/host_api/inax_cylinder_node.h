#pragma once
// INaxCylinderNode: a scene node that draws a cylinder standing on the
// parent's x-y plane: its axis is the z axis from z = 0 up to its height,
// its radius about that axis. Made by the node factory
// (INaxNodeFactory::create with "INaxCylinderNode"); height and radius 0
// until set.
//
// Operations in slot order, after those of INaxSceneNode.

#include "host_api/inax_scene_node.h"

class INaxCylinderNode : public virtual INaxSceneNode {
public:
    static constexpr const char kInterfaceName[] = "INaxCylinderNode";

    // slot 0: The length along the axis.
    virtual void setHeight(double height) = 0;
    // slot 1: The distance of the mantle from the axis.
    virtual void setRadius(double radius) = 0;
};
