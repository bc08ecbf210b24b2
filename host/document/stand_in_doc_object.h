#pragma once
// A document object of the stand-in host (INaxDocObject): a named point
// object. Its model part "PointModel" is the point object (StandInPoints,
// answering "INaxPoints"); it has no other part. It has a scene node of its
// own (commands hang their display under it), counts the endChange calls
// commands make after changing it and keeps the display styles switched on
// (setDisplayStyle). Every call is recorded ("endChange 0",
// "setDisplayStyle PrimViewShadedPoints 1 1", "invalidateItem cluster"):
// the stand-in keeps no display items to rebuild. Made without points it
// has no part at all.
//
// Its placement transform (from its own coordinates into the world; see
// IGenGfxService) is the identity when it is made; the host's graphics
// service reads and sets it, and the document's undo steps take it back.
// Its bounds are the box of its live points in its own coordinates.

#include <set>
#include <string>
#include <vector>

#include "frame/iptr.h"
#include "geometry/matrix4.h"
#include "host/document/recording_scene_node.h"
#include "host/points/stand_in_points.h"
#include "host/services/call_log.h"
#include "host_api/inax_doc_object.h"

class StandInDocObject : public virtual INaxDocObject {
public:
    // Holds one reference on the points.
    StandInDocObject(std::string name, StandInPoints* points);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInDocObject"; }

    // "PointModel": the point object's INaxPoints part; null for any other name.
    INaxUnknown* modelPart(const LumCString& name) override;
    void endChange(int flag) override;
    void setDisplayStyle(const LumCString& style, int on, int flag) override;
    void invalidateItem(const LumCString& name) override;
    // The box of the live points with finite coordinates (any flag); false
    // without one.
    bool bounds(NaxVector& min, NaxVector& max, int flag) override;

    const Matrix4& placement() const { return placement_; }
    void setPlacement(const Matrix4& placement) { placement_ = placement; }

    const std::string& name() const { return name_; }
    StandInPoints& points() const { return *points_; }
    RecordingSceneNode* node() const { return node_.get(); }
    int endChanges() const { return endChanges_; }
    // Whether the style is switched on now.
    bool hasDisplayStyle(const std::string& style) const { return styles_.count(style) != 0; }
    std::vector<std::string> calls() const { return record_.calls(); }
    // Copies every call from now on into `log` as "object NAME CALL" (none:
    // null).
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "object " + name_); }

private:
    std::string name_;
    IPtr<StandInPoints> points_;
    IPtr<RecordingSceneNode> node_;
    int endChanges_ = 0;
    Matrix4 placement_;
    std::set<std::string> styles_;
    CallRecord record_;
};
