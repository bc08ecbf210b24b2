#pragma once
// The stand-in host's scene nodes: a node factory ("INaxNodeFactory") that
// makes text nodes, colour, matrix and draw-style nodes, arrows and static
// iterator nodes, and the text node, which only keeps what it is given.
// Other node types are not made (null).

#include "host_api/inax_node_factory.h"
#include "host_api/inax_text.h"

class StandInText : public virtual INaxText {
public:
    static constexpr const char kClassName[] = "StandInText";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    const LumWString& text() const override { return text_; }
    void set(const LumWString& text, const NaxVector& anchor, int mode, double x, double y,
             double angle, int alignment) override;

    const NaxVector& anchor() const { return anchor_; }
    int mode() const { return mode_; }
    double x() const { return x_; }
    double y() const { return y_; }
    double angle() const { return angle_; }
    int alignment() const { return alignment_; }
    // The name the node was created with.
    const LumCString& nodeName() const { return nodeName_; }
    void setNodeName(const LumCString& name) { nodeName_ = name; }

private:
    LumWString text_;
    NaxVector anchor_;
    int mode_ = 0;
    double x_ = 0;
    double y_ = 0;
    double angle_ = 0;
    int alignment_ = 0;
    LumCString nodeName_;
};

class StandInNodeFactory : public virtual INaxNodeFactory {
public:
    static constexpr const char kClassName[] = "StandInNodeFactory";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // "INaxCylinderNode", "INaxDualMaterialNode" and "INaxSeparatorNode"
    // make the nodes of stand_in_shape_nodes.h, placed the same way.
    // "INaxText" makes a free StandInText (the parent is not used: labels
    // are placed by their anchor). "INaxColorNode", "INaxMatrixNode",
    // "INaxDrawStyleSourceNode", "INaxDrawStyleNode" and "INaxArrow" make a
    // StandInColorNode, StandInMatrixNode, StandInDrawStyleSourceNode,
    // StandInDrawStyleNode or StandInArrow that becomes a child of the parent when the parent is a
    // scene node (the parent then holds it; otherwise it is free). Any other type answers null.
    INaxUnknown* create(const LumCString& typeName, INaxUnknown* parent,
                        const LumCString& nodeName) override;
    // "INaxStaticIteratorNode" makes a StandInStaticIteratorNode over the
    // iterator, placed like a colour node; any other type answers null.
    INaxUnknown* createIteratorNode(const LumCString& typeName, INaxUnknown* parent,
                                    INaxItr* iterator, const LumCString& nodeName) override;

    // Nodes made so far.
    int created() const { return created_; }

private:
    int created_ = 0;
};
