/*
 * Makes scene nodes chosen by interface name, and holds the values of text nodes. create compares
 * the name with one known interface after another, counts the node and hands it to placed, which
 * hangs it under the parent; text nodes skip that last step. created_ rises only when a node is
 * made, so an unknown type leaves the count alone.
 */
#include "host/document/stand_in_node_factory.h"

#include "frame/query_context.h"
#include "host/document/stand_in_display_nodes.h"
#include "host/document/stand_in_shape_nodes.h"

namespace {

// Makes the node a child of the parent when the parent is a scene node.
template <class Node>
INaxUnknown* placed(Node* node, INaxUnknown* parent) {
    // A parent that is not a scene node is no error: the node is still returned, but nothing holds
    // it yet, so the caller has to.
    QueryCast<INaxSceneNode> scene(parent);
    if (scene) scene->addChild(static_cast<INaxSceneNode*>(node));
    return static_cast<INaxSceneNode*>(node);
}

}  // namespace

bool StandInText::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxText*>(this),
                              INaxText::kInterfaceName);
}

// Nothing is checked or computed here. Each call replaces all the values of the call before, and
// until the first call the numbers set in the class are 0.
void StandInText::set(const LumWString& text, const NaxVector& anchor, int mode, double x, double y,
                      double angle, int alignment) {
    text_.setText(text.text());
    anchor_ = anchor;
    mode_ = mode;
    x_ = x;
    y_ = y;
    angle_ = angle;
    alignment_ = alignment;
}

bool StandInNodeFactory::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxNodeFactory*>(this),
                              INaxNodeFactory::kInterfaceName);
}

INaxUnknown* StandInNodeFactory::create(const LumCString& typeName, INaxUnknown* parent,
                                        const LumCString& nodeName) {
    // This and the following node types make no use of nodeName; a name passed for a colour node
    // is not kept.
    if (typeName == INaxColorNode::kInterfaceName) {
        ++created_;
        return placed(new StandInColorNode, parent);
    }
    if (typeName == INaxArrow::kInterfaceName) {
        ++created_;
        return placed(new StandInArrow, parent);
    }
    if (typeName == INaxMatrixNode::kInterfaceName) {
        ++created_;
        return placed(new StandInMatrixNode, parent);
    }
    if (typeName == INaxDrawStyleNode::kInterfaceName) {
        ++created_;
        return placed(new StandInDrawStyleNode, parent);
    }
    if (typeName == INaxCylinderNode::kInterfaceName) {
        ++created_;
        return placed(new StandInCylinderNode, parent);
    }
    if (typeName == INaxDualMaterialNode::kInterfaceName) {
        ++created_;
        return placed(new StandInDualMaterialNode, parent);
    }
    if (typeName == INaxSeparatorNode::kInterfaceName) {
        ++created_;
        return placed(new StandInSeparatorNode, parent);
    }
    if (typeName == INaxDrawStyleSourceNode::kInterfaceName) {
        ++created_;
        return placed(new StandInDrawStyleSourceNode, parent);
    }
    // The other names have been tried by this point, so a type that is not text answers null
    // before a node is made or counted.
    if (!(typeName == INaxText::kInterfaceName)) return nullptr;
    StandInText* node = new StandInText;
    // Text is the one type here that keeps nodeName. It also bypasses placed, so it comes back
    // free even when the parent is a scene node.
    node->setNodeName(LumCString(nodeName.c_str()));
    ++created_;
    return static_cast<INaxText*>(node);
}

INaxUnknown* StandInNodeFactory::createIteratorNode(const LumCString& typeName, INaxUnknown* parent,
                                                    INaxItr* iterator, const LumCString&) {
    // The type is checked before the node is built, so a wrong name touches neither the iterator
    // nor the count.
    if (!(typeName == INaxStaticIteratorNode::kInterfaceName)) return nullptr;
    ++created_;
    return placed(new StandInStaticIteratorNode(iterator), parent);
}
