/*
 * Answers interface queries for the display nodes and plays a held iterator back as lists of
 * vertices. Each query tries the node's own class name, then the host interface the node adds, and
 * then passes the name on to the base class, so a node still answers as the scene node it is. The
 * walk keeps no state of its own in the node: the position lives in the iterator, which is begun
 * again on each call.
 */
#include "host/document/stand_in_display_nodes.h"

#include "data/display/inax_itr.h"
#include "frame/query_context.h"

bool StandInArrow::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxArrow*>(this),
                              INaxArrow::kInterfaceName) ||
           RecordingSceneNode::queryInterface(name, context, flag);
}

bool StandInColorNode::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxColorNode*>(this),
                              INaxColorNode::kInterfaceName) ||
           RecordingSceneNode::queryInterface(name, context, flag);
}

bool StandInMatrixNode::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxMatrixNode*>(this),
                              INaxMatrixNode::kInterfaceName) ||
           RecordingSceneNode::queryInterface(name, context, flag);
}

bool StandInDrawStyleSourceNode::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxDrawStyleSourceNode*>(this),
                              INaxDrawStyleSourceNode::kInterfaceName) ||
           RecordingSceneNode::queryInterface(name, context, flag);
}

// The fallback is the source node, not the plain scene node, so this node also answers to the
// source node's class and interface names.
bool StandInDrawStyleNode::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxDrawStyleNode*>(this),
                              INaxDrawStyleNode::kInterfaceName) ||
           StandInDrawStyleSourceNode::queryInterface(name, context, flag);
}

StandInStaticIteratorNode::StandInStaticIteratorNode(INaxItr* iterator) : iterator_(iterator) {}

bool StandInStaticIteratorNode::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxStaticIteratorNode*>(this),
                              INaxStaticIteratorNode::kInterfaceName) ||
           RecordingSceneNode::queryInterface(name, context, flag);
}

std::vector<StandInStaticIteratorNode::Primitive> StandInStaticIteratorNode::walk() {
    std::vector<Primitive> primitives;
    if (!iterator_) return primitives;
    iterator_->begin(0, 0);
    int type = 0;
    while (iterator_->nextPrimitive(&type)) {
        Primitive primitive;
        primitive.type = type;
        int index = 0;
        bool flag = false;
        NaxVector v;
        // A vertex is read only after nextVertex has moved on to it. False from either call ends
        // this primitive alone, and the outer loop then asks for the next one. With three
        // vertices, the fourth nextVertex answers false and three are kept.
        while (iterator_->nextVertex(&index, &flag) && iterator_->vertex(&v))
            primitive.vertices.push_back(v);
        // A primitive without vertices is kept too, so the result has one entry per true answer of
        // nextPrimitive.
        primitives.push_back(std::move(primitive));
    }
    return primitives;
}
