#pragma once
// A document object of the stand-in host (INaxDocObject): a named point
// object, ordered scan or mesh. A point object's model part "PointModel" is
// the point object (StandInPoints, answering "INaxPoints"); a scan's model
// part "ScanModel" is the scan object (StandInScanObject, answering
// "INaxScan"); a mesh's model part "GenModel" is the mesh object
// (StandInMesh, answering "INaxMesh"). Its type is "Point", "Scan" or
// "Polygon". Its model can be dropped (removeModel) and replaced (setModel,
// the host's object updater), and it keeps the phase it was given; the
// document's undo steps put a replaced model back. It has a scene node of its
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
// It has one sub-object manager of each kind (stand_in_sub_objects.h);
// their sub-objects are placed in the object's own coordinates. A scan seen
// from a scanner position it knows carries its scanner's frame (position
// and axes, as the scan holds them now) as its coordinate-system manager's
// own frame.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/iptr.h"
#include "geometry/matrix4.h"
#include "host/document/recording_scene_node.h"
#include "host/document/stand_in_sub_objects.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/points/stand_in_points.h"
#include "host/services/call_log.h"
#include "host_api/inax_doc_object.h"

// The object as the stand-in class T (asked for by T::kClassName), or null.
template <class T>
T* asClass(INaxUnknown* object) {
    void* found = nullptr;
    if (!object || !object->queryInterface(T::kClassName, &found, false)) return nullptr;
    return static_cast<T*>(found);
}

class StandInDocObject : public virtual INaxDocObject {
public:
    static constexpr const char kClassName[] = "StandInDocObject";

    // Holds one reference on the points.
    StandInDocObject(std::string name, StandInPoints* points);
    // Holds one reference on the scan object.
    StandInDocObject(std::string name, StandInScanObject* scan);
    // Holds one reference on the mesh.
    StandInDocObject(std::string name, StandInMesh* mesh);
    ~StandInDocObject() override;

    // What the object holds: its model parts and its phase.
    struct Model {
        IPtr<StandInPoints> points;
        IPtr<StandInScanObject> scan;
        IPtr<StandInMesh> mesh;
        IPtr<INaxUnknown> phase;
        bool operator==(const Model& o) const {
            return points.get() == o.points.get() && scan.get() == o.scan.get() &&
                   mesh.get() == o.mesh.get() && phase.get() == o.phase.get();
        }
    };

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // "PointModel": the point object's INaxPoints part; "ScanModel": the scan
    // object's INaxScan part; "GenModel": the mesh's INaxMesh part; null for
    // any other name or kind.
    INaxUnknown* modelPart(const LumCString& name) override;
    void endChange(int flag) override;
    void setDisplayStyle(const LumCString& style, int on, int flag) override;
    void invalidateItem(const LumCString& name) override;
    // The box of the live points with finite coordinates (a scan: of its
    // points with data) in the object's own coordinates (any flag); false
    // without one.
    bool bounds(NaxVector& min, NaxVector& max, int flag) override;
    // The object's name (name()) as a wide text.
    LumWString objectName() override { return LumWString::fromUtf8(name_.c_str()); }
    // Drops the model part of that name; false when the object has none.
    bool removeModel(const LumCString& name) override;
    void setObjectPhase(INaxUnknown* phase) override;
    // Whether the object's type (type()) is that name.
    bool isType(const LumCString& type) override;
    // "Id": the number the document gave the object (0 before); "Active":
    // 1 while the object is one of the document's active objects, else 0;
    // `fallback` for any other key.
    int intProperty(const LumCString& key, int fallback) override;
    void setVisible(int visible) override;
    bool isVisible() override { return visible_; }
    // The largest side of bounds' box (any flag); 0 without a live point.
    double extent(int flag) override;
    // Every object has one manager of each kind (datum, feature, coordinate
    // system); false and null for any other identifier.
    bool hasSubObjectMgr(const NaxID& kind) override { return subObjects(kind) != nullptr; }
    INaxUnknown* subObjectMgr(const NaxID& kind) override;
    // The object's manager of that kind (null for an unknown kind).
    StandInSubObjectMgr* subObjects(const NaxID& kind) const;
    // Applies the transform to every sub-object it holds: a sub-object's
    // place is in the object's own coordinates, so when a placement is baked
    // into the data its sub-objects move with the data and keep their place
    // in the world.
    void transformSubObjects(const Matrix4& m);
    // "Pinned" as set (setBoolProperty), "Visible"; `fallback` otherwise.
    bool boolProperty(const LumCString& key, bool fallback) override;
    // A point object whose points carry extra data (INaxPoints::extraData
    // with values); a scan or mesh never.
    bool hasExtraPointData() override;
    // "PointModel", "ScanModel", "GenModel": the part is kept aside (the
    // object keeps its type); the document's undo step records the change
    // like any other of the object's model.
    bool releasePart(const LumCString& name) override;
    bool restorePart(const LumCString& name) override;
    void setBoolProperty(const std::string& key, bool value) { flags_[key] = value; }
    // The parts let go by releasePart and not taken back.
    const Model& released() const { return released_; }
    // The transform baked into the object's data as bakePlacement bakes a
    // placement (the placement stays as it is). Recorded ("bakeTransform").
    void bakeTransform(const Matrix4& transform, int flag) override;
    // Bakes the placement into the object's data and makes it the identity:
    // the data as placed, held in doubles (bakeScanPlacement,
    // bakePointPlacement, bakeMeshPlacement: the rule of a save as placed),
    // with one undo item in the model's history (a mesh's: the object's
    // own), which gives back exactly what the object held; its sub-objects
    // move with the data (transformSubObjects). False, nothing done, for an
    // object at the identity or without a model.
    bool bakePlacement();
    void setId(int id) { id_ = id; }
    int id() const { return id_; }
    // Kept by the document as its active objects change.
    void setActiveFlag(bool active) { active_ = active; }
    bool activeFlag() const { return active_; }
    // The number the document gave the object (0 before).
    int id() override { return id_; }
    // The host's display-setting code: 0 until set.
    int displaySetting() override { return displaySetting_; }
    void setDisplaySetting(int setting) override { displaySetting_ = setting; }

    Model model() const { return {points_, scan_, mesh_, phase_}; }
    // Whether `model` is one of the object's model parts (the same object,
    // whichever interface it comes as).
    bool holds(INaxUnknown* model) const;
    // The history history() answers while the object holds `model`.
    PointHistory& historyOf(const Model& model) const;
    void setModel(const Model& model);
    // The phase last given (null: none).
    INaxUnknown* phase() const { return phase_.get(); }

    const Matrix4& placement() const { return placement_; }
    void setPlacement(const Matrix4& placement) { placement_ = placement; }

    const std::string& name() const { return name_; }
    void rename(std::string name) { name_ = std::move(name); }
    // The object's kind: "Polygon" (a mesh), "Scan" or "Point" (also an
    // object without a model).
    const char* type() const {
        return (mesh_ || released_.mesh) ? "Polygon" : (scan_ || released_.scan) ? "Scan" : "Point";
    }
    bool isScan() const { return static_cast<bool>(scan_); }
    bool isMesh() const { return static_cast<bool>(mesh_); }
    bool isPointObject() const { return static_cast<bool>(points_); }
    // The mesh (meshes only).
    StandInMesh& mesh() const { return *mesh_; }
    // The point object (point objects only).
    StandInPoints& points() const { return *points_; }
    // The scan object (scans only).
    StandInScanObject& scanObject() const { return *scan_; }
    // The file a scan or point object was opened from, as noted (null for a
    // mesh or an object without a model).
    SourceFile* source() const {
        return scan_ ? &scan_->source() : points_ ? &points_->source() : nullptr;
    }
    // The undo history of the object's model (a mesh, or an object without
    // a model: the object's own, which stays empty).
    PointHistory& history() const;
    // Points not deleted (a scan: points with data; a mesh: its vertices).
    int liveCount() const;
    // Selected points.
    int selectedCount() const;
    // The selection: the points' selected set, a scan's selection (null
    // for an object without a part).
    BitVector* selectedBits() const;
    // Makes the selection `selection` and tells the model.
    void setSelectedBits(const BitVector& selection);
    // Whether the object has nothing to work on: no live point, a scan
    // without a valid point, a mesh without a face.
    bool isEmpty() const;
    // Selects every live (valid) point, or none, and tells the model.
    void selectAll(bool all);
    // The object's progress goes to the host's progress display (or not).
    void setProgressSink(bool on);
    // Points of the file the object came from that it left out (a grid's
    // points in no cell).
    size_t leftOut() const { return leftOut_; }
    void setLeftOut(size_t n) { leftOut_ = n; }
    RecordingSceneNode* node() const { return node_.get(); }
    int endChanges() const { return endChanges_; }
    // Whether the style is switched on now.
    bool hasDisplayStyle(const std::string& style) const { return styles_.count(style) != 0; }
    std::vector<std::string> calls() const { return record_.calls(); }
    // Copies every call from now on into `log` as "object NAME CALL" (none:
    // null).
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "object " + name_); }

private:
    void makeSubObjectMgrs();
    // The scanner's frame of a scan seen from a known position: its axes
    // as columns, its position as the translation. False for any other
    // object.
    bool scannerFrame(Matrix4& frame) const;
    // The transform into the data and the sub-objects' places.
    void bakeData(const Matrix4& transform);

    std::string name_;
    int id_ = 0;
    bool active_ = false;
    int displaySetting_ = 0;
    bool visible_ = true;
    IPtr<StandInPoints> points_;
    IPtr<StandInScanObject> scan_;
    IPtr<StandInMesh> mesh_;
    IPtr<INaxUnknown> phase_;
    mutable PointHistory ownHistory_;
    IPtr<RecordingSceneNode> node_;
    int endChanges_ = 0;
    size_t leftOut_ = 0;
    Matrix4 placement_;
    IPtr<StandInSubObjectMgr> datums_, features_, csys_;
    std::set<std::string> styles_;
    std::map<std::string, bool> flags_;
    Model released_;
    CallRecord record_;
};
