#pragma once
// INaxSeparatorNode: a scene node that groups the nodes under it: what its
// children set (colours, materials, matrices) applies to its later
// children only and ends with the group. Showing or hiding it shows or
// hides the whole group. Made by the node factory (INaxNodeFactory::create
// with "INaxSeparatorNode").
//
// The node adds no operations to those of INaxSceneNode.

#include "host_api/inax_scene_node.h"

class INaxSeparatorNode : public virtual INaxSceneNode {
public:
    static constexpr const char kInterfaceName[] = "INaxSeparatorNode";
};
