#pragma once
// The stand-in host's shape factory ("INaxShapeFactory"). A frame shape is
// a scene node (StandInFrameShape, named "frame") hung under the node it is
// made for, keeping the sizes and choices it was made with; nothing is
// drawn. Every call is recorded ("createFrame 0 1 0.4 0.03 0.1 1").

#include <string>
#include <vector>

#include "host/document/recording_scene_node.h"
#include "host/services/call_log.h"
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

class StandInShapeFactory : public virtual INaxShapeFactory {
public:
    static constexpr const char kClassName[] = "StandInShapeFactory";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    INaxSceneNode* createFrame(INaxSceneNode* parent, int style, double axisLength,
                               double headLength, double shaftRadius, double headRadius,
                               int labelled, INaxDocObject* object) override;

    std::vector<std::string> calls() const { return record_.calls(); }
    // Copies every call from now on into `log` as "shapes CALL" (none: null).
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "shapes"); }

private:
    CallRecord record_;
};
