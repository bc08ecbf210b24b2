#pragma once
// INaxSceneNode: a node of the host's scene graph, as commands use it for
// their display feedback: the node of a document object (the container's
// objectNode), a node a command shows its own display under, or a display
// node a host widget hands out. Nodes are owned by the scene; commands only
// borrow them.
//
// Operations in slot order; the further node operations (clearing a group,
// finding children by name) come with the commands that call them.

#include "frame/nax_object.h"

class INaxSceneNode : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxSceneNode";

    // slot 0: Makes `child` a child of this node (the node keeps a
    // reference); adding a child it already holds changes nothing.
    virtual void addChild(INaxSceneNode* child) = 0;
    // slot 1: Shows (true) or hides (false) the node and everything under it.
    virtual void setVisible(bool visible) = 0;
    // slot 2: Whether `child` is a child of this node (directly); false for
    // null.
    virtual bool contains(INaxSceneNode* child) = 0;
    // slot 3: Takes `child` from this node's children (the node's reference
    // is released); nothing happens when it is not one of them.
    virtual void removeChild(INaxSceneNode* child) = 0;
    // slot 4: Takes every child from this node (their references released).
    virtual void clearChildren() = 0;
};
