#pragma once
// The stand-in host's nodes of solid feedback shapes, made by its node
// factory, and its circle outline:
// - StandInCylinderNode ("INaxCylinderNode"): keeps its height and radius;
// - StandInDualMaterialNode ("INaxDualMaterialNode"): keeps its front and
//   back materials (all zero until set);
// - StandInSeparatorNode ("INaxSeparatorNode"): a group; its children are
//   the group's nodes;
// - StandInCircleItr ("INaxCircleItr", made by name): one closed loop
//   (primitive type 2) of kSegments vertices on the circle, starting on the
//   first of two unit vectors across the normal; nothing for a zero normal
//   or a negative radius.
// All scene nodes are RecordingSceneNode: they hang under the node they
// were made for and record their calls.

#include "data/display/nax_itr.h"
#include "geometry/material.h"
#include "geometry/nax_vector.h"
#include "host/document/recording_scene_node.h"
#include "host_api/inax_circle_itr.h"
#include "host_api/inax_cylinder_node.h"
#include "host_api/inax_dual_material_node.h"
#include "host_api/inax_separator_node.h"

class StandInCylinderNode : public RecordingSceneNode, public virtual INaxCylinderNode {
public:
    static constexpr const char kClassName[] = "StandInCylinderNode";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setHeight(double height) override { height_ = height; }
    void setRadius(double radius) override { radius_ = radius; }

    double height() const { return height_; }
    double radius() const { return radius_; }

private:
    double height_ = 0.0;
    double radius_ = 0.0;
};

class StandInDualMaterialNode : public RecordingSceneNode, public virtual INaxDualMaterialNode {
public:
    static constexpr const char kClassName[] = "StandInDualMaterialNode";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setFront(const Material& material) override { front_ = material; }
    void setBack(const Material& material) override { back_ = material; }

    const Material& front() const { return front_; }
    const Material& back() const { return back_; }

private:
    Material front_;
    Material back_;
};

class StandInSeparatorNode : public RecordingSceneNode, public virtual INaxSeparatorNode {
public:
    static constexpr const char kClassName[] = "StandInSeparatorNode";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }
};

class StandInCircleItr : public NaxItr, public virtual INaxCircleItr {
public:
    static constexpr const char kClassName[] = "StandInCircleItr";
    static constexpr int kSegments = 64;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // The host's answer to a look-up of "INaxCircleItr": a new circle.
    static INaxUnknown* create(void** iface);

    void setCircle(int tag, const NaxVector& centre, const NaxVector& normal, double radius,
                   int flag) override;

    void reset(int arg) override;
    bool nextPrimitive(int* primitiveType) override;
    bool hasVertex(int* index) override;
    bool vertex(NaxVector* out) override;

    // The iterator's own normal(NaxVector*) stays callable beside the
    // circle's normal accessor.
    using NaxItr::normal;

    int tag() const { return tag_; }
    const NaxVector& centre() const { return centre_; }
    const NaxVector& normal() const { return normal_; }
    double radius() const { return radius_; }

private:
    int tag_ = 0;
    NaxVector centre_;
    NaxVector normal_;
    NaxVector u_, v_;  // unit vectors across the normal
    double radius_ = 0.0;
    bool drawable_ = false;
    bool delivered_ = false;
    int next_ = 0;  // the vertex vertex() hands out next
};
