#pragma once
// The scene-node helpers through which commands show feedback geometry in
// the host's scene. Each resolves the host's node factory, asks it for a
// node of the interface named like the helper under `parent` with the name
// (commands pass "node"), and answers the new node's interface of that
// name: null when the host has no node factory, makes no such node or the
// node does not answer the name. The node belongs to the scene (its
// parent holds it); no reference is handed to the caller.

class INaxColorNode;
class INaxCylinderNode;
class INaxDualMaterialNode;
class INaxSceneNode;
class INaxSeparatorNode;
class INaxDrawStyleNode;
class INaxDrawStyleSourceNode;
class INaxItr;
class INaxMatrixNode;
class INaxStaticIteratorNode;
class INaxUnknown;

// A node that colours what follows it under the parent ("INaxColorNode").
INaxColorNode* createColorNode(INaxUnknown* parent, const char* name);

// A node that places what follows it under the parent ("INaxMatrixNode").
INaxMatrixNode* createMatrixNode(INaxUnknown* parent, const char* name);

// A node that sets how what follows it under the parent is drawn
// ("INaxDrawStyleSourceNode").
INaxDrawStyleSourceNode* createDrawStyleSourceNode(INaxUnknown* parent, const char* name);

// A node that sets the draw style of what follows it under the parent
// ("INaxDrawStyleNode").
INaxDrawStyleNode* createDrawStyleNode(INaxUnknown* parent, const char* name);

// A node that draws what the iterator hands out ("INaxStaticIteratorNode",
// made by the factory's iterator-node operation; the node keeps a
// reference to the iterator).
INaxStaticIteratorNode* createStaticIteratorNode(INaxUnknown* parent, INaxItr* iterator,
                                                 const char* name);

// A node that sets the front and back materials of the faces after it
// ("INaxDualMaterialNode").
INaxDualMaterialNode* createDualMaterialNode(INaxUnknown* parent, const char* name);

// A group whose settings end with it ("INaxSeparatorNode").
INaxSeparatorNode* createSeparatorNode(INaxUnknown* parent, const char* name);

// A cylinder along the parent's z axis ("INaxCylinderNode").
INaxCylinderNode* createCylinderNode(INaxUnknown* parent, const char* name);

// Shows or hides the node with everything under it; nothing for null.
void setNodeVisible(INaxSceneNode* node, bool visible);

// Takes every node from the group; nothing for null.
void clearGroup(INaxSceneNode* group);
