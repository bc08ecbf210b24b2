#pragma once
// The stand-in host's shape factory ("INaxShapeFactory"). A frame shape is
// a scene node (StandInFrameShape, named "frame") hung under the node it is
// made for, keeping the sizes and choices it was made with; an arrow
// (StandInArrowShape, named "arrow") likewise, with its frame, base, length
// and style; nothing is drawn. Every call of the factory is recorded
// ("createFrame 0 1 0.4 0.03 0.1 1", "addArrow 1 2 3 0.5 1").

#include <string>
#include <vector>

#include "frame/iptr.h"
#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"
#include "host/document/recording_scene_node.h"
#include "host/services/call_log.h"
#include "host_api/inax_arrow.h"
#include "host_api/inax_matrix_node.h"
#include "host_api/inax_shape_factory.h"

class StandInFrameShape : public RecordingSceneNode {
public:
    StandInFrameShape() : RecordingSceneNode("frame") {}
    const char* className() const override { return "StandInFrameShape"; }

    int style = 0;
    double axisLength = 0.0;
    double headLength = 0.0;
    double shaftRadius = 0.0;
    double headRadius = 0.0;
    int labelled = 0;
    INaxDocObject* object = nullptr;  // not held
};

class StandInArrowShape : public RecordingSceneNode, public virtual INaxArrow {
public:
    StandInArrowShape() : RecordingSceneNode("arrow") {}
    bool queryInterface(const char* name, void* context, bool asked) override;
    const char* className() const override { return "StandInArrowShape"; }

    void setStyle(int value) override { style = value; }

    IPtr<INaxMatrixNode> frame;  // one reference
    NaxVector base;
    double length = 0.0;
    int flag = 0;
    int style = 0;
};

class StandInShapeFactory : public virtual INaxShapeFactory {
public:
    static constexpr const char kClassName[] = "StandInShapeFactory";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    INaxSceneNode* createFrame(INaxSceneNode* parent, int style, double axisLength,
                               double headLength, double shaftRadius, double headRadius,
                               int labelled, INaxDocObject* object) override;
    INaxArrow* addArrow(INaxSceneNode* parent, INaxMatrixNode* frame, const NaxVector& base,
                        double length, int flag) override;

    std::vector<std::string> calls() const { return record_.calls(); }
    // Copies every call from now on into `log` as "shapes CALL" (none: null).
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "shapes"); }

private:
    CallRecord record_;
};
