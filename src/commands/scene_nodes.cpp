/*
 * Builds scene nodes through the host's node factory and returns each as a typed interface
 * pointer. The create functions share one template, except the one for iterator nodes, which needs
 * another factory operation. A null from any stage is passed on as a null result, so callers must
 * test what they get.
 */
#include "commands/scene_nodes.h"

#include "frame/iptr.h"
#include "host_api/inax_color_node.h"
#include "host_api/inax_cylinder_node.h"
#include "host_api/inax_draw_style_node.h"
#include "host_api/inax_draw_style_source_node.h"
#include "host_api/inax_dual_material_node.h"
#include "host_api/inax_matrix_node.h"
#include "host_api/inax_node_factory.h"
#include "host_api/inax_separator_node.h"
#include "host_api/inax_static_iterator_node.h"

namespace {

// The node's interface I, or null (no reference added).
template <class I>
I* nodeAs(INaxUnknown* node) {
    // The factory's result arrives here untested, so a node that was not made ends as null.
    if (!node) return nullptr;
    void* found = nullptr;
    // The query reports through a void pointer, and the cast below relies on the name and the type
    // both coming from I.
    node->queryInterface(I::kInterfaceName, &found, false);
    return static_cast<I*>(found);
}

// A node of the interface I made by the host's node factory.
template <class I>
I* createNode(INaxUnknown* parent, const char* name) {
    // A default-constructed SPtr looks up the host's service itself; it tests false when there is
    // none.
    SPtr<INaxNodeFactory> factory;
    if (!factory) return nullptr;
    // The same interface name is used twice: to tell the factory what to make and, in nodeAs, to
    // ask the new node for that interface.
    return nodeAs<I>(factory->create(LumCString::borrowed(I::kInterfaceName), parent,
                                     LumCString::borrowed(name)));
}

}  // namespace

INaxColorNode* createColorNode(INaxUnknown* parent, const char* name) {
    return createNode<INaxColorNode>(parent, name);
}

INaxMatrixNode* createMatrixNode(INaxUnknown* parent, const char* name) {
    return createNode<INaxMatrixNode>(parent, name);
}

INaxDrawStyleSourceNode* createDrawStyleSourceNode(INaxUnknown* parent, const char* name) {
    return createNode<INaxDrawStyleSourceNode>(parent, name);
}

INaxDrawStyleNode* createDrawStyleNode(INaxUnknown* parent, const char* name) {
    return createNode<INaxDrawStyleNode>(parent, name);
}

INaxStaticIteratorNode* createStaticIteratorNode(INaxUnknown* parent, INaxItr* iterator,
                                                 const char* name) {
    // createNode cannot serve here, since its factory call has no place for the iterator; the
    // lookup and the null handling are otherwise the same.
    SPtr<INaxNodeFactory> factory;
    if (!factory) return nullptr;
    return nodeAs<INaxStaticIteratorNode>(
        factory->createIteratorNode(LumCString::borrowed(INaxStaticIteratorNode::kInterfaceName),
                                    parent, iterator, LumCString::borrowed(name)));
}

INaxDualMaterialNode* createDualMaterialNode(INaxUnknown* parent, const char* name) {
    return createNode<INaxDualMaterialNode>(parent, name);
}

INaxSeparatorNode* createSeparatorNode(INaxUnknown* parent, const char* name) {
    return createNode<INaxSeparatorNode>(parent, name);
}

INaxCylinderNode* createCylinderNode(INaxUnknown* parent, const char* name) {
    return createNode<INaxCylinderNode>(parent, name);
}

void setNodeVisible(INaxSceneNode* node, bool visible) {
    if (node) node->setVisible(visible);
}

void clearGroup(INaxSceneNode* group) {
    if (group) group->clearChildren();
}
