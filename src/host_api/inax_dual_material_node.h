#pragma once
// INaxDualMaterialNode: a scene node that sets the materials in which the
// faces after it under the same parent are drawn: one for the faces seen
// from the front, one for those seen from behind. Made by the node factory
// (INaxNodeFactory::create with "INaxDualMaterialNode").
//
// Operations in slot order, after those of INaxSceneNode.

#include "host_api/inax_scene_node.h"

class Material;

class INaxDualMaterialNode : public virtual INaxSceneNode {
public:
    static constexpr const char kInterfaceName[] = "INaxDualMaterialNode";

    // slot 0: The material of front faces (copied).
    virtual void setFront(const Material& material) = 0;
    // slot 1: The material of back faces (copied).
    virtual void setBack(const Material& material) = 0;
};
