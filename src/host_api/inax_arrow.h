#pragma once
// INaxArrow: an arrow shape of the host's scene (INaxShapeFactory::addArrow),
// a scene node that belongs to the scene. Operations in slot order, after
// those of INaxSceneNode.

#include "host_api/inax_scene_node.h"

class INaxArrow : public virtual INaxSceneNode {
public:
    static constexpr const char kInterfaceName[] = "INaxArrow";

    // slot 0: How the arrow is drawn (the commands pass 1: solid).
    virtual void setStyle(int style) = 0;
};
