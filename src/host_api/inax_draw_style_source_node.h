#pragma once
// INaxDrawStyleSourceNode: a scene node that sets how the nodes after it
// under the same parent are drawn (point size, line width, colours, draw
// mode: a DisplayAttributes record). Made by the node factory
// (INaxNodeFactory::create with "INaxDrawStyleSourceNode").
//
// Operations in slot order, after those of INaxSceneNode.

#include "host_api/inax_scene_node.h"

class DisplayAttributes;

class INaxDrawStyleSourceNode : public virtual INaxSceneNode {
public:
    static constexpr const char kInterfaceName[] = "INaxDrawStyleSourceNode";

    // slot 0: The attributes (copied).
    virtual void setAttributes(const DisplayAttributes& attributes) = 0;
};
