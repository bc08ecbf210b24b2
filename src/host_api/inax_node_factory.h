#pragma once
// The host's scene-node factory, looked up as "INaxNodeFactory": it makes
// the nodes through which the module shows feedback geometry (labels, draw
// styles, colours, matrices and the like) in the host's scene.
//
// This is the first form of the interface: the operation the node
// iterators use. The further operations of the host's factory (iterator
// nodes among them) come with the commands that call them.

#include "frame/lum_cstring.h"
#include "frame/nax_object.h"

class INaxNodeFactory : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxNodeFactory";

    // [0] A new scene node of the interface named `typeName` (such as
    // "INaxText"), under `parent` (null: a free node) and named `nodeName`;
    // null when the host makes no node of that type. A free node has a
    // reference count of 0: the caller that keeps it adds the first
    // reference.
    virtual INaxUnknown* create(const LumCString& typeName, INaxUnknown* parent,
                                const LumCString& nodeName) = 0;
};
