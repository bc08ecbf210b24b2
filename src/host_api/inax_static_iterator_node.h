#pragma once
// INaxStaticIteratorNode: a scene node that draws the primitives a module
// iterator (INaxItr) hands out, walking it again whenever the scene is
// drawn. Made by the node factory's iterator-node operation
// (INaxNodeFactory::createIteratorNode with "INaxStaticIteratorNode"),
// which gives it the iterator; the node holds the iterator with one
// reference for its life.
//
// The node adds no operations to those of INaxSceneNode.

#include "host_api/inax_scene_node.h"

class INaxStaticIteratorNode : public virtual INaxSceneNode {
public:
    static constexpr const char kInterfaceName[] = "INaxStaticIteratorNode";
};
