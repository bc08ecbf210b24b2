#pragma once
// The host's scene-node factory, looked up as "INaxNodeFactory": it makes
// the nodes through which the module shows feedback geometry (labels, draw
// styles, colours, matrices and the like) in the host's scene.
//
// Operations in slot order; the further operations of the host's factory
// come with the commands that call them.

#include "frame/lum_cstring.h"
#include "frame/nax_object.h"

class INaxItr;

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
    // [1] A new scene node of the interface named `typeName` (such as
    // "INaxStaticIteratorNode") that draws what `iterator` hands out (the
    // node keeps a reference to it), under `parent` and named `nodeName`;
    // null when the host makes no such node. References as for create.
    virtual INaxUnknown* createIteratorNode(const LumCString& typeName, INaxUnknown* parent,
                                            INaxItr* iterator, const LumCString& nodeName) = 0;
};
