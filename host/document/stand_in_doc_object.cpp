/*
 * Holds one object's model (points, scan or mesh) with its sub-object managers, and answers a
 * command's questions about it by passing them to whichever model is present. Where several could
 * answer, the scan is generally asked first. Parts can be taken out and set aside, then put back,
 * which moves the reference between the live members and a second set. Baking moves the model's
 * data and the sub-objects by the same matrix, so they stay aligned.
 */
#include "host/document/stand_in_doc_object.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "frame/query_context.h"
#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"
#include "host/grid/scan_motion.h"
#include "host/mesh/mesh_placement_bake.h"
#include "host/points/point_placement_bake.h"
#include "host_api/inax_point_extra_data.h"
#include "host_api/sub_object_kinds.h"

StandInDocObject::StandInDocObject(std::string name, StandInPoints* points)
    : name_(std::move(name)), points_(points), node_(new RecordingSceneNode) {
    makeSubObjectMgrs();
}

StandInDocObject::StandInDocObject(std::string name, StandInScanObject* scan)
    : name_(std::move(name)), scan_(scan), node_(new RecordingSceneNode) {
    makeSubObjectMgrs();
}

StandInDocObject::StandInDocObject(std::string name, StandInMesh* mesh)
    : name_(std::move(name)), mesh_(mesh), node_(new RecordingSceneNode) {
    makeSubObjectMgrs();
}

StandInDocObject::~StandInDocObject() {
    // The manager may outlive the object (an undo record holds it).
    csys_->setOwnFrame({});
}

void StandInDocObject::makeSubObjectMgrs() {
    datums_ = new StandInSubObjectMgr(datumSubObjectKind());
    features_ = new StandInSubObjectMgr(featureSubObjectKind());
    csys_ = new StandInSubObjectMgr(csysSubObjectKind());
    // The callback captures this object, so it must be cleared before the object goes. It works
    // out the frame when asked, and so follows a scan that is replaced or removed later.
    csys_->setOwnFrame([this](Matrix4& frame) { return scannerFrame(frame); });
}

bool StandInDocObject::scannerFrame(Matrix4& frame) const {
    if (!scan_) return false;
    StandInScan& scan = scan_->scan();
    // Only a scan taken from a centre that is known, not assumed, has a scanner frame. Otherwise
    // the answer is false and `frame` is left untouched.
    if (scan.scanType() != IScan::kFromCentre || scan.centreAssumed()) return false;
    ScannerFrame scanner;
    scan.scannerFrame(scanner);
    // The scanner's three axes become the first three arguments and its position the fourth, so
    // the frame places scanner coordinates in the scan's space.
    frame = Matrix4(scanner.axes.column(0), scanner.axes.column(1), scanner.axes.column(2),
                    scanner.position);
    return true;
}

StandInSubObjectMgr* StandInDocObject::subObjects(const NaxID& kind) const {
    if (kind == datumSubObjectKind()) return datums_.get();
    if (kind == featureSubObjectKind()) return features_.get();
    if (kind == csysSubObjectKind()) return csys_.get();
    return nullptr;
}

void StandInDocObject::transformSubObjects(const Matrix4& m) {
    for (StandInSubObjectMgr* manager : {datums_.get(), features_.get(), csys_.get()})
        for (const IPtr<StandInSubObject>& item : manager->items())
            item->transform(m);
}

INaxUnknown* StandInDocObject::subObjectMgr(const NaxID& kind) {
    StandInSubObjectMgr* manager = subObjects(kind);
    // The cast names the interface through which the manager is handed out as INaxUnknown; an
    // unknown kind gives null.
    return manager ? static_cast<INaxSubObjectMgr*>(manager) : nullptr;
}

bool StandInDocObject::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxDocObject*>(this),
                              INaxDocObject::kInterfaceName);
}

INaxUnknown* StandInDocObject::modelPart(const LumCString& name) {
    // A null name is read as empty text, since strcmp must not be given null.
    const char* text = name.c_str() ? name.c_str() : "";
    if (points_ && std::strcmp(text, "PointModel") == 0)
        return static_cast<INaxPoints*>(points_.get());
    if (scan_ && std::strcmp(text, "ScanModel") == 0) return static_cast<INaxScan*>(scan_.get());
    if (mesh_ && std::strcmp(text, "GenModel") == 0) return static_cast<INaxMesh*>(mesh_.get());
    return nullptr;
}

bool StandInDocObject::holds(INaxUnknown* model) const {
    if (!model) return false;
    // Casting to void gives the address of the whole object, so the same model compares equal
    // whichever of its interfaces the caller's pointer came through.
    const void* self = dynamic_cast<const void*>(model);
    return (points_ && dynamic_cast<const void*>(points_.get()) == self) ||
           (scan_ && dynamic_cast<const void*>(scan_.get()) == self) ||
           (mesh_ && dynamic_cast<const void*>(mesh_.get()) == self);
}

// Unlike releasePart, this does not set the model aside, so restorePart cannot bring back what was
// removed here. A known name whose model is absent is still recorded, but answers false.
bool StandInDocObject::removeModel(const LumCString& name) {
    const std::string text = name.c_str() ? name.c_str() : "";
    record_.add("removeModel " + text);
    if (text == "PointModel" && points_) {
        points_.release();
        return true;
    }
    if (text == "ScanModel" && scan_) {
        scan_.release();
        return true;
    }
    if (text == "GenModel" && mesh_) {
        mesh_.release();
        return true;
    }
    return false;
}

void StandInDocObject::setObjectPhase(INaxUnknown* phase) {
    record_.add("setObjectPhase");
    phase_ = phase;
}

bool StandInDocObject::isType(const LumCString& type) {
    return type.c_str() && std::strcmp(type.c_str(), this->type()) == 0;
}

bool StandInDocObject::boolProperty(const LumCString& key, bool fallback) {
    const std::string name = key.c_str() ? key.c_str() : "";
    // Visibility has its own member, so neither the flags nor the fallback is consulted for it.
    if (name == "Visible") return visible_;
    const auto at = flags_.find(name);
    return at == flags_.end() ? fallback : at->second;
}

bool StandInDocObject::hasExtraPointData() {
    INaxPointExtraData* extra = points_ ? points_->extraData() : nullptr;
    return extra && extra->pointCount() > 0;
}

bool StandInDocObject::releasePart(const LumCString& name) {
    const std::string text = name.c_str() ? name.c_str() : "";
    record_.add("releasePart " + text);
    if (text == "PointModel" && points_) {
        // The part is copied to the set-aside slot before the live pointer is released, so a
        // reference to it is held throughout.
        released_.points = points_;
        points_.release();
        return true;
    }
    if (text == "ScanModel" && scan_) {
        released_.scan = scan_;
        scan_.release();
        return true;
    }
    if (text == "GenModel" && mesh_) {
        released_.mesh = mesh_;
        mesh_.release();
        return true;
    }
    return false;
}

// Puts back a part that releasePart set aside, replacing any live part of that kind. The slot is
// emptied afterwards, so a second call for the same name answers false until the part is released
// again.
bool StandInDocObject::restorePart(const LumCString& name) {
    const std::string text = name.c_str() ? name.c_str() : "";
    record_.add("restorePart " + text);
    if (text == "PointModel" && released_.points) {
        points_ = released_.points;
        released_.points.release();
        return true;
    }
    if (text == "ScanModel" && released_.scan) {
        scan_ = released_.scan;
        released_.scan.release();
        return true;
    }
    if (text == "GenModel" && released_.mesh) {
        mesh_ = released_.mesh;
        released_.mesh.release();
        return true;
    }
    return false;
}

void StandInDocObject::setModel(const Model& model) {
    // Parts set aside belong to the model being replaced; dropping them keeps a later restorePart
    // from mixing them into the new one.
    released_ = Model();
    points_ = model.points;
    scan_ = model.scan;
    mesh_ = model.mesh;
    phase_ = model.phase;
}

PointHistory& StandInDocObject::history() const {
    return historyOf(model());
}

// The scan's history comes before the points'. A mesh has none of its own here and uses the
// object's, the same one bakeData passes on when it bakes a mesh.
PointHistory& StandInDocObject::historyOf(const Model& model) const {
    if (model.scan) return model.scan->history();
    if (model.points) return model.points->history();
    return ownHistory_;
}

// For a mesh the count is of its vertices, not its triangles.
int StandInDocObject::liveCount() const {
    if (scan_) return scan_->pointCount();
    if (mesh_) return mesh_->vertexCount();
    return points_ ? points_->liveCount() : 0;
}

int StandInDocObject::selectedCount() const {
    if (scan_) return scan_->selection()->getNumSet();
    return points_ ? points_->selectedCount() : 0;
}

BitVector* StandInDocObject::selectedBits() const {
    if (scan_) return scan_->selection();
    return points_ ? points_->selectedBits() : nullptr;
}

// A scan takes the new selection through its setter. For points the bits are overwritten in place,
// so selectionChanged must follow to announce it. An object with only a mesh ignores the call.
void StandInDocObject::setSelectedBits(const BitVector& selection) {
    if (scan_) {
        scan_->setSelection(selection);
        return;
    }
    if (!points_) return;
    *points_->selectedBits() = selection;
    points_->selectionChanged();
}

// Not the same test as a zero liveCount: a mesh with 3 vertices and no triangles has a live count
// of 3 yet is empty, and a scan is judged by its valid points.
bool StandInDocObject::isEmpty() const {
    if (scan_) return scan_->scan().validPoints()->getNumSet() == 0;
    if (mesh_) return mesh_->triangleCount() == 0;
    return liveCount() == 0;
}

void StandInDocObject::selectAll(bool all) {
    if (scan_) {
        // Selecting all of a scan means its valid points only, so grid places without data stay
        // unselected.
        if (all)
            scan_->setSelection(*scan_->scan().validPoints());
        else
            scan_->clearSelection();
        return;
    }
    if (!points_) return;
    if (all)
        points_->selectAll();
    else
        points_->clearSelection();
    points_->selectionChanged();
}

void StandInDocObject::setProgressSink(bool on) {
    if (scan_) scan_->scan().setProgressSink(on);
    if (points_) points_->setProgressSink(on);
}

void StandInDocObject::endChange(int flag) {
    ++endChanges_;
    record_.add("endChange " + std::to_string(flag));
}

void StandInDocObject::invalidateItem(const LumCString& name) {
    record_.add(std::string("invalidateItem ") + (name.c_str() ? name.c_str() : ""));
}

void StandInDocObject::setDisplayStyle(const LumCString& style, int on, int flag) {
    const std::string name = style.c_str() ? style.c_str() : "";
    record_.add("setDisplayStyle " + name + " " + std::to_string(on) + " " + std::to_string(flag));
    // Any non-zero `on` adds the style; zero removes it, and removing one that was not on changes
    // nothing.
    if (on)
        styles_.insert(name);
    else
        styles_.erase(name);
}

// For a scan or mesh with nothing in it, answers false and leaves `min` and `max` as they were.
// The flag matters only to points.
bool StandInDocObject::bounds(NaxVector& min, NaxVector& max, int flag) {
    if (scan_) {
        // A scan's box: its points with data.
        if (scan_->pointCount() == 0) return false;
        double box[6];
        scan_->scan().bounds(box);
        // The box array holds the low corner's x, y, z first, then the high corner's.
        min = NaxVector(box[0], box[1], box[2]);
        max = NaxVector(box[3], box[4], box[5]);
        return true;
    }
    if (mesh_) {
        if (mesh_->box().isEmpty()) return false;
        min = mesh_->box().min;
        max = mesh_->box().max;
        return true;
    }
    return points_ && points_->bounds(min, max, flag);
}

// The longest side of the bounds: a box from (0, 0, 0) to (2, 5, 1) gives 5. Without bounds the
// extent is 0.
double StandInDocObject::extent(int flag) {
    NaxVector low, high;
    if (!bounds(low, high, flag)) return 0.0;
    const NaxVector side = high - low;
    return std::max({side.x, side.y, side.z, 0.0});
}

int StandInDocObject::intProperty(const LumCString& key, int fallback) {
    const std::string name = key.c_str() ? key.c_str() : "";
    if (name == "Active") return active_ ? 1 : 0;
    return name == "Id" ? id_ : fallback;
}

void StandInDocObject::setVisible(int visible) {
    record_.add("setVisible " + std::to_string(visible));
    visible_ = visible != 0;
}

// Bakes the matrix given and leaves the object's own placement alone; bakePlacement is the one
// that uses up the placement.
void StandInDocObject::bakeTransform(const Matrix4& transform, int) {
    record_.add("bakeTransform");
    bakeData(transform);
}

void StandInDocObject::bakeData(const Matrix4& transform) {
    // An identity matrix would move nothing, so neither the data nor the sub-objects are touched.
    if (transform.isIdentity()) return;
    transformSubObjects(transform);
    // Just one model is baked, the first present in the order scan, points, mesh.
    if (scan_) {
        bakeScanPlacement(*scan_, transform);
    } else if (points_) {
        bakePointPlacement(*points_, transform);
    } else if (mesh_) {
        bakeMeshPlacement(*mesh_, transform, ownHistory_);
    }
}

bool StandInDocObject::bakePlacement() {
    // Without a model there is nothing to carry the placement, so it is kept rather than lost.
    if (placement_.isIdentity() || !(scan_ || points_ || mesh_)) return false;
    bakeData(placement_);
    // The placement is now in the data. Resetting it to the identity keeps it from being applied
    // twice, and makes a second call answer false.
    placement_ = Matrix4();
    return true;
}
