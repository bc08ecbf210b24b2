#pragma once
// INaxColorNode: a scene node that sets the colour in which the nodes after
// it under the same parent are drawn. Made by the node factory
// (INaxNodeFactory::create with "INaxColorNode").
//
// Operations in slot order, after those of INaxSceneNode.

#include "geometry/lum_color.h"
#include "host_api/inax_scene_node.h"

class INaxColorNode : public virtual INaxSceneNode {
public:
    static constexpr const char kInterfaceName[] = "INaxColorNode";

    // slot 0: The colour (red, green, blue, alpha in 0..1).
    virtual void setColor(const LumColor& color) = 0;
};
