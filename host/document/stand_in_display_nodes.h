#pragma once
// The display nodes the stand-in host's node factory makes for commands'
// feedback geometry. All are scene nodes (RecordingSceneNode) that hang
// under the node they were made for:
// - StandInColorNode ("INaxColorNode"): keeps the colour set on it;
// - StandInArrow ("INaxArrow"): keeps its origin, direction, two lengths,
//   radius and style, and counts its reversals;
// - StandInMatrixNode ("INaxMatrixNode"): keeps its matrix (the identity
//   until one is set), which places the nodes after it;
// - StandInDrawStyleSourceNode ("INaxDrawStyleSourceNode"): keeps the
//   display attributes set on it (none until then);
// - StandInStaticIteratorNode ("INaxStaticIteratorNode"): holds a module
//   iterator (one reference) and walks it as the host's scene does when it
//   draws: begin, then per primitive nextPrimitive and per vertex
//   nextVertex and vertex.

#include <optional>
#include <string>
#include <vector>

#include "data/display/display_attributes.h"
#include "frame/iptr.h"
#include "geometry/lum_color.h"
#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"
#include "host/document/recording_scene_node.h"
#include "host_api/inax_arrow.h"
#include "host_api/inax_color_node.h"
#include "host_api/inax_draw_style_node.h"
#include "host_api/inax_draw_style_source_node.h"
#include "host_api/inax_matrix_node.h"
#include "host_api/inax_static_iterator_node.h"

class INaxItr;

class StandInColorNode : public RecordingSceneNode, public virtual INaxColorNode {
public:
    static constexpr const char kClassName[] = "StandInColorNode";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setColor(const LumColor& color) override { color_ = color; }

    const LumColor& color() const { return color_; }

private:
    LumColor color_;
};

class StandInArrow : public RecordingSceneNode, public virtual INaxArrow {
public:
    static constexpr const char kClassName[] = "StandInArrow";

    explicit StandInArrow(std::string name = std::string()) : RecordingSceneNode(std::move(name)) {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setOrigin(const NaxVector& origin) override { origin_ = origin; }
    void setDirection(const NaxVector& direction) override { direction_ = direction; }
    void setLength(double length) override { length_ = length; }
    void setExtent(double extent) override { extent_ = extent; }
    void setRadius(double radius) override { radius_ = radius; }
    void reverse() override { ++reversals_; }
    void setStyle(int style) override { style_ = style; }

    const NaxVector& origin() const { return origin_; }
    const NaxVector& direction() const { return direction_; }
    double length() const { return length_; }
    double extent() const { return extent_; }
    double radius() const { return radius_; }
    int reversals() const { return reversals_; }
    int style() const { return style_; }
    // The direction it is drawn in: the direction given, turned once per
    // reversal.
    NaxVector shownDirection() const { return reversals_ % 2 ? direction_.negated() : direction_; }

private:
    NaxVector origin_;
    NaxVector direction_;
    double length_ = 0.0;
    double extent_ = 0.0;
    double radius_ = 0.0;
    int reversals_ = 0;
    int style_ = 0;
};

class StandInMatrixNode : public RecordingSceneNode, public virtual INaxMatrixNode {
public:
    static constexpr const char kClassName[] = "StandInMatrixNode";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setMatrix(const Matrix4& matrix) override { matrix_ = matrix; }

    const Matrix4& matrix() const { return matrix_; }

private:
    Matrix4 matrix_;
};

class StandInDrawStyleSourceNode : public RecordingSceneNode,
                                   public virtual INaxDrawStyleSourceNode {
public:
    static constexpr const char kClassName[] = "StandInDrawStyleSourceNode";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setAttributes(const DisplayAttributes& attributes) override { attributes_ = attributes; }

    const std::optional<DisplayAttributes>& attributes() const { return attributes_; }

private:
    std::optional<DisplayAttributes> attributes_;
};

// The draw-style node of outlines ("INaxDrawStyleNode"): kept as the
// source node keeps its attributes.
class StandInDrawStyleNode : public StandInDrawStyleSourceNode, public virtual INaxDrawStyleNode {
public:
    static constexpr const char kClassName[] = "StandInDrawStyleNode";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setAttributes(const DisplayAttributes& attributes) override {
        StandInDrawStyleSourceNode::setAttributes(attributes);
    }
};

class StandInStaticIteratorNode : public RecordingSceneNode, public virtual INaxStaticIteratorNode {
public:
    static constexpr const char kClassName[] = "StandInStaticIteratorNode";

    // One primitive the iterator handed out: its type and its vertices.
    struct Primitive {
        int type = 0;
        std::vector<NaxVector> vertices;
    };

    // Holds a reference to the iterator (null: the node draws nothing).
    explicit StandInStaticIteratorNode(INaxItr* iterator);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // One traversal of the iterator, as a drawing does it. A primitive ends
    // when the iterator has no further vertex or answers false for one.
    std::vector<Primitive> walk();

    INaxItr* iterator() const { return iterator_.get(); }

private:
    IPtr<INaxItr> iterator_;
};
