#pragma once
// INaxDrawStyleNode: a scene node that sets how the nodes after it under
// the same parent are drawn, as a DisplayAttributes record (the draw style
// of feedback outlines). Made by the node factory (INaxNodeFactory::create
// with "INaxDrawStyleNode").
//
// Operations in slot order, after those of INaxSceneNode.

#include "host_api/inax_scene_node.h"

class DisplayAttributes;

class INaxDrawStyleNode : public virtual INaxSceneNode {
public:
    static constexpr const char kInterfaceName[] = "INaxDrawStyleNode";

    // slot 0: The attributes (copied).
    virtual void setAttributes(const DisplayAttributes& attributes) = 0;
};
