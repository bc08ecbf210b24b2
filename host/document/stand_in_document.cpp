#include "host/document/stand_in_document.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

#include "data/io/stream_file.h"
#include "frame/query_context.h"
#include "host/document/object_digest.h"
#include "host/document/stand_in_command_state.h"
#include "host/grid/scan_cloud_io.h"
#include "host/io/cloud_placement.h"
#include "host/io/scan_file.h"
#include "host/points/box_point_selection.h"
#include "host/points/points_cloud_io.h"
#include "host/services/user_stop.h"

namespace {

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A region that covers a point when another region covers the point moved
// by a transform: a world region asked about an object's own coordinates.
class PlacedRegion : public virtual INaxGeneralPointSelection {
public:
    PlacedRegion(INaxGeneralPointSelection& region, const Matrix4& placement)
        : region_(region), placement_(placement) {}
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<INaxGeneralPointSelection*>(this),
                                  INaxGeneralPointSelection::kInterfaceName);
    }
    const char* className() const override { return "PlacedRegion"; }
    int mode() const override { return region_.mode(); }
    bool contains(double x, double y, double z) const override {
        const NaxVector p = placement_.transformPoint(NaxVector(x, y, z));
        return region_.contains(p.x, p.y, p.z);
    }

private:
    INaxGeneralPointSelection& region_;
    const Matrix4& placement_;
};

}  // namespace

StandInDocObject* StandInDocument::add(const std::string& name, StandInPoints* points) {
    return added(IPtr<StandInDocObject>(new StandInDocObject(name, points)));
}

StandInDocObject* StandInDocument::add(const std::string& name, StandInScanObject* scan) {
    return added(IPtr<StandInDocObject>(new StandInDocObject(name, scan)));
}

StandInDocObject* StandInDocument::add(const std::string& name, StandInMesh* mesh) {
    return added(IPtr<StandInDocObject>(new StandInDocObject(name, mesh)));
}

StandInDocObject* StandInDocument::added(IPtr<StandInDocObject> object) {
    object->setId(nextId_++);
    objects_.push_back(object);
    return object.get();
}

std::vector<StandInDocObject*> StandInDocument::open(const std::string& path, std::string& error) {
    // What identifies the file is noted before it is read: one rewritten or
    // replaced while it was read is not the file noted, and nothing is
    // reloaded from it. A FIFO's or device's stream is gone once read:
    // nothing reloads from it.
    const bool rereadable = !StreamFile::isStream(path);
    const SourceFile source(rereadable ? path : "");
    std::vector<ScanCloud> clouds;
    if (!readScanFile(path, clouds, error)) return {};
    // Every scan of the file is loaded before any object is added.
    std::vector<IPtr<StandInPoints>> points;
    std::vector<IPtr<StandInScanObject>> scans;
    for (const ScanCloud& cloud : clouds) {
        bool loaded;
        bool interrupted = false;
        if (cloud.hasGrid()) {
            // A large scan takes as long to load as to read: the user's stop
            // ends the load as it ends the reading, nothing opened.
            IPtr<StandInScan> scan(new StandInScan);
            loaded = loadScanFromCloud(*scan, cloud, &interrupted);
            scans.emplace_back(new StandInScanObject(scan.get()));
            // Only a file of one scan can give that scan's data back.
            if (clouds.size() == 1 && rereadable)
                scans.back()->setSourceFile(source, static_cast<int>(cloud.size()));
            points.emplace_back();
        } else {
            points.emplace_back(new StandInPoints);
            loaded = loadPointsFromCloud(*points.back(), cloud);
            if (rereadable) points.back()->setLoadedFrom(source);
            scans.emplace_back();
        }
        if (!loaded) {
            error = path + (interrupted ? ": interrupted" : ": the points read are inconsistent");
            return {};
        }
    }
    std::vector<StandInDocObject*> opened;
    const std::string name = fileNameOf(path);
    // Every object opened gets a name of its own, so that each can be
    // named: the scans of a file are numbered from 1 on, past the numbers
    // already taken ("two.ptx 3" when "two.ptx 1" and "2" are open), a file
    // of one cloud opened again is numbered from 2 ("sph.ply 2").
    int next = clouds.size() == 1 ? 2 : 1;  // the next number to try
    for (size_t k = 0; k < clouds.size(); ++k) {
        std::string objectName = clouds.size() == 1 ? name : name + " " + std::to_string(next++);
        while (nameTaken(objectName))
            objectName = name + " " + std::to_string(next++);
        StandInDocObject* object =
            scans[k] ? add(objectName, scans[k].get()) : add(objectName, points[k].get());
        object->setLeftOut(clouds[k].grid.leftOut);
        opened.push_back(object);
    }
    return opened;
}

bool StandInDocument::nameTaken(const std::string& name) const {
    const auto named = [&](const IPtr<StandInDocObject>& object) { return object->name() == name; };
    return std::any_of(objects_.begin(), objects_.end(), named) ||
           std::any_of(removed_.begin(), removed_.end(), named);
}

bool StandInDocument::save(StandInDocObject& object, const std::string& path, std::string& error,
                           const ScanWriteCancel& cancelled, AtomicFileGroup* group) {
    ScanCloud cloud;
    if (object.isScan()) {
        saveScanToCloud(object.scanObject().scan(), cloud);
    } else if (object.isMesh()) {
        // A mesh: its vertices with their normals and colours, and its faces.
        const MeshData& mesh = object.mesh().data();
        cloud.positions = mesh.positions;
        cloud.normals = mesh.normals;
        cloud.colours = mesh.colours;
        cloud.colourType = mesh.colours.empty() ? ScanColourType::None : ScanColourType::UChar;
        cloud.faces = mesh.faces;
    } else if (object.isPointObject()) {
        saveLivePoints(object.points(), cloud);
    } else {
        error = path + ": " + object.name() + " holds no points; nothing was written";
        return false;
    }
    if (!object.placement().isIdentity()) placeCloud(cloud, object.placement());
    ScanWriteOptions options;
    options.cancelled = cancelled;
    options.group = group;
    // Floats when they hold every coordinate exactly (a scan read from a
    // float file): the same values in half the space.
    options.plyFloatPositions = true;
    for (double v : cloud.positions) {
        const bool fits = !std::isfinite(v) || (std::fabs(v) <= std::numeric_limits<float>::max() &&
                                                static_cast<double>(static_cast<float>(v)) == v);
        if (!fits) {
            options.plyFloatPositions = false;
            break;
        }
    }
    return writeScanFile(path, cloud, options, error);
}

StandInDocObject* StandInDocument::object(int index) const {
    if (index < 0 || index >= objectCount()) return nullptr;
    return objects_[static_cast<size_t>(index)].get();
}

void StandInDocument::setActive(const std::vector<StandInDocObject*>& objects) {
    for (StandInDocObject* object : active_)
        object->setActiveFlag(false);
    active_.clear();
    for (StandInDocObject* object : objects) {
        const bool ours = std::any_of(objects_.begin(), objects_.end(),
                                      [&](const auto& held) { return held.get() == object; });
        if (ours && std::find(active_.begin(), active_.end(), object) == active_.end()) {
            active_.push_back(object);
            object->setActiveFlag(true);
        }
    }
}

bool StandInDocument::adopt(StandInDocObject* object) {
    if (!object || std::any_of(objects_.begin(), objects_.end(),
                               [&](const auto& held) { return held.get() == object; }))
        return false;
    if (nameTaken(object->name())) {
        const std::string name = object->name();
        int next = 2;
        while (nameTaken(name + " " + std::to_string(next)))
            ++next;
        object->rename(name + " " + std::to_string(next));
    }
    added(IPtr<StandInDocObject>(object));
    return true;
}

bool StandInDocument::remove(StandInDocObject* object) {
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].get() != object) continue;
        const bool madeInStep = stepOpen_ && std::find(objectsBefore_.begin(), objectsBefore_.end(),
                                                       object) == objectsBefore_.end();
        (madeInStep ? discarded_ : removed_).push_back(objects_[i]);
        if (stepOpen_ && i < doneBefore_.size())
            removedDuring_.push_back(
                {{objects_[i], i},
                 doneBefore_[i],
                 i < redoBefore_.size() ? redoBefore_[i] : 0,
                 i < placedBefore_.size() ? placedBefore_[i] : Matrix4(),
                 i < modelsBefore_.size() ? modelsBefore_[i] : object->model()});
        objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(i));
        // An open step's records stay in line with the objects.
        for (auto* list : {&doneBefore_, &redoBefore_})
            if (i < list->size()) list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        if (i < placedBefore_.size())
            placedBefore_.erase(placedBefore_.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < modelsBefore_.size())
            modelsBefore_.erase(modelsBefore_.begin() + static_cast<std::ptrdiff_t>(i));
        active_.erase(std::remove(active_.begin(), active_.end(), object), active_.end());
        object->setActiveFlag(false);
        return true;
    }
    return false;
}

void StandInDocument::selectActive(bool all, std::vector<StandInDocObject*>* skipped) {
    for (StandInDocObject* object : active_) {
        if (!object->isScan() && !object->isPointObject()) {
            if (skipped) skipped->push_back(object);
            continue;
        }
        object->selectAll(all);
    }
}

int StandInDocument::selectBox(const double* low, const double* high,
                               std::vector<StandInDocObject*>* skipped) {
    // Any mode but adding or removing makes the selection exactly the
    // points covered.
    IPtr<BoxPointSelection> box(new BoxPointSelection(low, high, 0));
    int selected = 0;
    for (StandInDocObject* object : active_) {
        // A mesh (or an object without a model) has no point selection.
        if (!object->isScan() && !object->isPointObject()) {
            if (skipped) skipped->push_back(object);
            continue;
        }
        if (object->isScan()) {
            // A scan: exactly its points with data inside the box, as placed.
            StandInScanObject& scan = object->scanObject();
            RealPArray* positions = scan.scan().pointArray();
            IPtr<PlacedRegion> placed(new PlacedRegion(*box, object->placement()));
            BitVector inside;
            scan.scan().dataPoints()->forEachMember(0, [&](int p) {
                double xyz[3];
                if (positions->getDoubles(p, xyz) && placed->contains(xyz[0], xyz[1], xyz[2]))
                    inside.set(p);
                return true;
            });
            scan.setSelection(inside);
            selected += object->selectedCount();
            continue;
        }
        StandInPoints& points = object->points();
        if (object->placement().isIdentity()) {
            points.applySelection(static_cast<INaxGeneralPointSelection*>(box.get()), 0, 0);
        } else {
            IPtr<PlacedRegion> placed(new PlacedRegion(*box, object->placement()));
            points.applySelection(static_cast<INaxGeneralPointSelection*>(placed.get()), 0, 0);
        }
        points.selectionChanged();
        selected += points.selectedCount();
    }
    return selected;
}

void StandInDocument::describe(StandInCommandState& state, bool inCommand,
                               bool recordingMacro) const {
    state.forgetQuestions();
    bool allEmpty = true;
    for (const auto& object : objects_)
        if (!object->isEmpty()) allEmpty = false;
    bool anySelected = false;
    bool scanLines = false;
    for (StandInDocObject* object : active_) {
        if (object->selectedCount() > 0) anySelected = true;
        if (object->isPointObject() && object->points().hasScanLines()) scanLines = true;
    }
    state.setFlag("inCommand", inCommand);
    state.setFlag("sectionCurrent", false);
    state.setFlag("singleObjectActive", active_.size() == 1);
    state.setFlag("allObjectsEmpty", allEmpty);
    state.setFlag("anyObjectsSelected", anySelected);
    state.setFlag("hasPointScanLines", scanLines);
    state.setFlag("recordingMacro", recordingMacro);
    // The active objects' type when they share one ("Point" with none).
    std::string type = active_.empty() ? "Point" : active_.front()->type();
    for (StandInDocObject* object : active_)
        if (type != object->type()) type.clear();
    state.setActive(type, static_cast<int>(active_.size()));
    state.setActiveObjects(std::vector<INaxDocObject*>(active_.begin(), active_.end()));
    state.objects = objectCount();
    state.active = current();
    state.activeList.assign(active_.begin(), active_.end());
}

void StandInDocument::beginStep() {
    doneBefore_.clear();
    redoBefore_.clear();
    placedBefore_.clear();
    modelsBefore_.clear();
    shownBefore_.clear();
    objectsBefore_.clear();
    activeBefore_ = active_;
    removedDuring_.clear();
    scanSelectionsBefore_.clear();
    ratiosBefore_.clear();
    subObjectsBefore_ = SubObjectRecord();
    stepOpen_ = true;
    for (const auto& object : objects_) {
        subObjectsBefore_.note(*object);
        if (object->isPointObject()) {
            StandInPoints& points = object->points();
            ratiosBefore_.push_back(
                {IPtr<StandInPoints>(&points), points.info()->sampleRatio(), 0});
        }
        if (object->isScan() && object->selectedBits())
            scanSelectionsBefore_.emplace_back(object.get(), *object->selectedBits());
        shownBefore_.push_back(object->isVisible());
        objectsBefore_.push_back(object.get());
        doneBefore_.push_back(object->history().undoCount());
        redoBefore_.push_back(object->history().redoCount());
        placedBefore_.push_back(object->placement());
        modelsBefore_.push_back(object->model());
    }
    // Every placed object is baked, after all was noted: the step's undo
    // then gives back the object as it was before the bake.
    bakes_.clear();
    for (const auto& object : objects_) {
        if (object->placement().isIdentity()) continue;
        Bake bake{object.get(), object->placement(), {}, {}, nullptr, 0, {}};
        bake.subObjects.note(*object);
        PointHistory& history = object->history();
        bake.redo = history.setAside();
        if (!object->bakePlacement()) {
            history.putBack(std::move(bake.redo));
            continue;
        }
        bake.items = history.undoCount();
        bake.item = history.item(bake.items - 1);
        bake.digests = objectDigests(*object);
        bakes_.push_back(std::move(bake));
    }
}

void StandInDocument::unbakeIfUnchanged(Bake& bake, const StandInDocObject::Model& modelBefore,
                                        int doneBefore) {
    StandInDocObject& object = *bake.object;
    if (!(object.model() == modelBefore)) return;
    PointHistory& history = object.history();
    // The bake's item is still where it was put.
    if (history.undoCount() < bake.items || history.item(bake.items - 1) != bake.item) return;
    const ObjectDigests now = objectDigests(object);
    // A command that changed only what is shown (a selection, hidden
    // points, the visibility) and recorded no item of the object's own
    // after the bake leaves the data the placement places as the bake left
    // them: the object goes back too, with what the command showed. An item
    // recorded after the bake may hold world positions, which its undo
    // would bring into the object given back: such an object stays baked.
    const bool unchanged = now.all == bake.digests.all;
    const bool shownOnly =
        !unchanged && history.undoCount() == bake.items && now.data == bake.digests.data;
    if (!unchanged && !shownOnly) return;
    // A scan's bake item is a snapshot of the whole scan, its selection and
    // working sets included: the ones the command left are kept aside.
    std::vector<BitVector> scanSets;
    if (shownOnly && object.isScan()) {
        StandInScan& scan = object.scanObject().scan();
        scanSets.push_back(*scan.selection());
        for (int k = 0; k < StandInScan::kOtherSets; ++k)
            scanSets.push_back(*scan.otherSet(k));
    }
    while (history.undoCount() > doneBefore)
        history.dropLast();
    history.putBack(std::move(bake.redo));
    object.setPlacement(bake.placement);
    bake.subObjects.restore();
    if (!scanSets.empty()) {
        StandInScan& scan = object.scanObject().scan();
        *scan.selection() = scanSets[0];
        for (int k = 0; k < StandInScan::kOtherSets; ++k)
            *scan.otherSet(k) = scanSets[static_cast<size_t>(k) + 1];
    }
}

bool StandInDocument::endStep(bool cancelled) {
    // The model each object held when the step began (its items went to
    // that model's history).
    const auto modelBefore = [&](size_t i) {
        return i < modelsBefore_.size() ? modelsBefore_[i] : objects_[i]->model();
    };
    const auto bakeOf = [&](const StandInDocObject* object) -> Bake* {
        for (Bake& bake : bakes_)
            if (bake.object == object) return &bake;
        return nullptr;
    };
    for (size_t i = 0; i < objects_.size(); ++i) {
        StandInDocObject& object = *objects_[i];
        const StandInDocObject::Model model = modelBefore(i);
        // A cancelled command takes back its own items, not the bake.
        const Bake* baked = bakeOf(&object);
        for (StandInScanObject* scan : {model.scan.get(), object.model().scan.get()}) {
            if (!scan) continue;
            const int before = i < doneBefore_.size() ? doneBefore_[i] : 0;
            const int kept = baked ? baked->items : before;
            while (cancelled && scan == model.scan.get() && scan->history().undoCount() > kept)
                scan->history().dropLast();
            // The points that left the scan during the command leave its
            // arrays now. A program interrupted meanwhile takes the step
            // back, which puts the scan's snapshot of this step back in
            // place: the canonical form of a scan with one then stops at
            // the interrupt.
            const bool snapshot = scan == model.scan.get() && scan->history().undoCount() > before;
            scan->canonicalize(snapshot ? std::function<bool()>(&userStopRequested)
                                        : std::function<bool()>());
        }
    }
    // The objects baked that the command left as it found them (or changed
    // only in what is shown) go back as they were.
    for (size_t i = 0; i < objects_.size(); ++i)
        if (Bake* bake = bakeOf(objects_[i].get()))
            unbakeIfUnchanged(*bake, modelBefore(i), i < doneBefore_.size() ? doneBefore_[i] : 0);
    bakes_.clear();
    Step step;
    bool redoLost = false;
    for (size_t i = 0; i < objects_.size(); ++i) {
        const StandInDocObject::Model model = modelBefore(i);
        if (!(model == objects_[i]->model()))
            step.models.push_back({objects_[i].get(), model, objects_[i]->model()});
        const PointHistory& history = objects_[i]->historyOf(model);
        const int before = i < doneBefore_.size() ? doneBefore_[i] : 0;
        const int redoBefore = i < redoBefore_.size() ? redoBefore_[i] : 0;
        if (history.undoCount() > before)
            step.items.emplace_back(objects_[i].get(), history.undoCount() - before);
        if (history.redoCount() < redoBefore) redoLost = true;
        if (i < placedBefore_.size() && placedBefore_[i] != objects_[i]->placement())
            step.moves.push_back({objects_[i].get(), placedBefore_[i], objects_[i]->placement()});
    }
    // Visibility and new objects, by object: the lists above are by position.
    for (size_t i = 0; i < objectsBefore_.size() && i < shownBefore_.size(); ++i) {
        StandInDocObject* object = objectsBefore_[i];
        if (object->isVisible() != shownBefore_[i])
            step.shown.push_back({object, shownBefore_[i], object->isVisible()});
    }
    for (const auto& object : objects_) {
        if (std::find(objectsBefore_.begin(), objectsBefore_.end(), object.get()) ==
            objectsBefore_.end())
            step.created.push_back(object);
    }
    // The objects removed: their items and placements as for the others.
    for (const RemovedDuring& gone : removedDuring_) {
        StandInDocObject* object = gone.removed.object.get();
        const PointHistory& history = object->historyOf(gone.model);
        if (history.undoCount() > gone.done)
            step.items.emplace_back(object, history.undoCount() - gone.done);
        if (history.redoCount() < gone.redo) redoLost = true;
        if (gone.placed != object->placement())
            step.moves.push_back({object, gone.placed, object->placement()});
        step.removed.push_back(gone.removed);
    }
    // Scan selections that changed without an item of the scan's own.
    for (auto& [object, before] : scanSelectionsBefore_) {
        const auto* scanObject = object;
        const bool hasItems =
            std::any_of(step.items.begin(), step.items.end(),
                        [scanObject](const auto& item) { return item.first == scanObject; });
        BitVector* now = object->isScan() ? object->selectedBits() : nullptr;
        if (hasItems || !now) continue;
        if (before == *now) continue;
        step.selections.push_back({object, std::move(before), *now});
    }
    // Sample ratios, by point object (removed ones included).
    for (RatioChange& change : ratiosBefore_) {
        change.after = change.points->info()->sampleRatio();
        if (change.after != change.before) step.ratios.push_back(std::move(change));
    }
    ratiosBefore_.clear();
    if (!step.created.empty() || !step.removed.empty()) {
        step.activeBefore = activeBefore_;
        step.activeAfter = active_;
    }
    // Sub-objects: over the objects of the step's start (removed ones
    // included) and the objects it made.
    std::vector<StandInDocObject*> involved = objectsBefore_;
    for (const auto& object : step.created)
        involved.push_back(object.get());
    std::tie(step.subObjectsBefore, step.subObjectsAfter) =
        SubObjectRecord::changesSince(subObjectsBefore_, involved);
    subObjectsBefore_ = SubObjectRecord();
    removedDuring_.clear();
    scanSelectionsBefore_.clear();
    stepOpen_ = false;
    shownBefore_.clear();
    objectsBefore_.clear();
    doneBefore_.clear();
    redoBefore_.clear();
    placedBefore_.clear();
    modelsBefore_.clear();
    // The objects' own redo items went: the document's redo steps go too.
    if (redoLost || !step.empty()) steps_.resize(static_cast<size_t>(done_));
    if (step.empty()) return false;
    steps_.push_back(std::move(step));
    done_ = static_cast<int>(steps_.size());
    return true;
}

std::vector<StandInDocObject*> StandInDocument::createdByLastStep() const {
    std::vector<StandInDocObject*> created;
    if (done_ == 0) return created;
    for (const auto& object : steps_[static_cast<size_t>(done_ - 1)].created)
        created.push_back(object.get());
    return created;
}

void StandInDocument::setActiveAfterLastStep(const std::vector<StandInDocObject*>& objects) {
    setActive(objects);
    if (done_ == 0) return;
    Step& step = steps_[static_cast<size_t>(done_ - 1)];
    if (!step.created.empty() || !step.removed.empty()) step.activeAfter = active_;
}

std::vector<StandInDocObject*> StandInDocument::removedByLastStep() const {
    std::vector<StandInDocObject*> removed;
    if (done_ == 0) return removed;
    for (const Removed& gone : steps_[static_cast<size_t>(done_ - 1)].removed)
        removed.push_back(gone.object.get());
    return removed;
}

void StandInDocument::withdraw(const Step& step) {
    for (const Shown& shown : step.shown)
        shown.object->setVisible(shown.before);
    for (const auto& object : step.created)
        remove(object.get());
    // The removed objects come back where they were, last removed first.
    for (auto it = step.removed.rbegin(); it != step.removed.rend(); ++it) {
        removed_.erase(
            std::remove_if(removed_.begin(), removed_.end(),
                           [&](const auto& kept) { return kept.get() == it->object.get(); }),
            removed_.end());
        objects_.insert(
            objects_.begin() + static_cast<std::ptrdiff_t>(std::min(it->index, objects_.size())),
            it->object);
    }
    for (const SelectionChange& change : step.selections)
        change.object->setSelectedBits(change.before);
    step.subObjectsBefore.restore();
    // The objects the command worked on are active again.
    if (!step.created.empty() || !step.removed.empty()) setActive(step.activeBefore);
}

void StandInDocument::reinstate(const Step& step) {
    for (const auto& object : step.created) {
        removed_.erase(std::remove_if(removed_.begin(), removed_.end(),
                                      [&](const auto& kept) { return kept.get() == object.get(); }),
                       removed_.end());
        objects_.push_back(object);
    }
    for (const Shown& shown : step.shown)
        shown.object->setVisible(shown.after);
    for (const Removed& gone : step.removed)
        remove(gone.object.get());
    for (const SelectionChange& change : step.selections)
        change.object->setSelectedBits(change.after);
    step.subObjectsAfter.restore();
    if (!step.created.empty() || !step.removed.empty()) setActive(step.activeAfter);
}

bool StandInDocument::undo() {
    if (done_ == 0) return false;
    const Step& step = steps_[static_cast<size_t>(done_ - 1)];
    withdraw(step);
    for (const ModelChange& change : step.models)
        change.object->setModel(change.before);
    for (auto it = step.items.rbegin(); it != step.items.rend(); ++it)
        for (int k = 0; k < it->second; ++k)
            it->first->history().undo();
    for (const Move& move : step.moves)
        move.object->setPlacement(move.before);
    for (const RatioChange& change : step.ratios)
        change.points->info()->setSampleRatio(change.before);
    --done_;
    return true;
}

bool StandInDocument::dropLastStep() {
    if (done_ == 0 || done_ != static_cast<int>(steps_.size())) return false;
    const Step& step = steps_.back();
    withdraw(step);
    for (const ModelChange& change : step.models)
        change.object->setModel(change.before);
    for (auto it = step.items.rbegin(); it != step.items.rend(); ++it)
        for (int k = 0; k < it->second; ++k)
            it->first->history().dropLast();
    for (const Move& move : step.moves)
        move.object->setPlacement(move.before);
    for (const RatioChange& change : step.ratios)
        change.points->info()->setSampleRatio(change.before);
    steps_.pop_back();
    --done_;
    return true;
}

void StandInDocument::discardRedo() {
    if (stepOpen_) return;
    for (size_t k = static_cast<size_t>(done_); k < steps_.size(); ++k) {
        const Step& step = steps_[k];
        // The undone items of the step's objects, in every model the step
        // knew (setAside hands them over; they are released here).
        for (const auto& [object, items] : step.items)
            object->history().setAside();
        for (const ModelChange& change : step.models)
            for (const StandInDocObject::Model* model : {&change.before, &change.after})
                change.object->historyOf(*model).setAside();
        for (const auto& object : step.created)
            removed_.erase(
                std::remove_if(removed_.begin(), removed_.end(),
                               [&](const auto& kept) { return kept.get() == object.get(); }),
                removed_.end());
    }
    steps_.resize(static_cast<size_t>(done_));
}

bool StandInDocument::redo() {
    if (done_ == static_cast<int>(steps_.size())) return false;
    const Step& step = steps_[static_cast<size_t>(done_)];
    for (const auto& [object, items] : step.items)
        for (int k = 0; k < items; ++k)
            object->history().redo();
    for (const ModelChange& change : step.models)
        change.object->setModel(change.after);
    for (const Move& move : step.moves)
        move.object->setPlacement(move.after);
    for (const RatioChange& change : step.ratios)
        change.points->info()->setSampleRatio(change.after);
    reinstate(step);
    ++done_;
    return true;
}
