#pragma once
// The stand-in host's document: the point objects loaded from scan files,
// which of them are active (the objects a command works on; the first is
// the current object), and the steps of the document's undo history.
//
// History. The point objects keep their own undo items (a command's
// operation classes hand them over). The document groups them into steps:
// beginStep notes how many items every object has done and where every
// object is placed, endStep records the items each object gained since and
// the placements that changed as one step. undo takes the newest step back
// (undoing each of its objects' items, putting back the placements before
// it), redo does it again; a new step drops the steps waiting for a redo.
// A step also records the objects whose model a command replaced (a scan
// turned into a mesh): undo gives them their model back, before their own
// items are undone. It records the objects a command removed (undo puts
// them back where they were, with their data, placements, selections and
// active state; redo removes them again) and the selections of scans that
// changed without an undo item of the scan's own. It records the
// sub-objects (datums, features, coordinate systems) that moved between its
// objects' managers or changed place or display (sub_object_record.h): undo
// gives each back to the manager it came from, in its place and order; redo
// moves it again. It records the sample ratio of every point object whose
// ratio the command changed (a sampling or a reload scales it; the
// module's undo items leave it alone): undo puts back the ratio before,
// redo the ratio after, so that a later reload sees the object as the
// step left it.
//
// Placements. A command sees every object where it is: when a step begins
// (after it noted the objects' items, placements and sub-objects), every
// object whose placement is not the identity has it baked into its data
// (StandInDocObject::bakePlacement: the data as a save as placed writes
// them, held in doubles, the placement the identity, the sub-objects moved
// with the data), one undo item of the object's own. So no command reads an
// object's data in coordinates other than the world's. When the step ends,
// an object the command left as it found it (the same digest,
// object_digest.h, as right after the bake; its model not replaced, the
// object not removed) is given back exactly as it was before the bake: the
// items it gained are dropped, its redo items, placement and sub-objects'
// places are put back. So is an object of which the command changed only
// what is shown (its selection, hidden points, a scan's working sets, its
// visibility: the data digest of objectDigests, which covers everything
// else, positions, normals, scanner frame, source transform, sub-objects'
// places and points, is what the bake left) when it gained no item after
// the bake's (an item recorded on the baked data may hold world positions,
// and undoing it on the object given back would corrupt it): it keeps what
// the command showed (a scan's selection and working sets are put back
// over the bake's snapshot), which the step records as for an object
// never placed (a scan's selection, a visibility). An object the command
// changed otherwise keeps its data baked (and the placement the command
// gave it); the step's undo gives back the object as it was, floats,
// placement and all, and redo the baked one.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/iptr.h"
#include "host/document/object_digest.h"
#include "host/document/stand_in_doc_object.h"
#include "host/document/sub_object_record.h"
#include "host/io/scan_cloud.h"

class StandInCommandState;

class StandInDocument {
public:
    StandInDocument() = default;
    StandInDocument(const StandInDocument&) = delete;
    StandInDocument& operator=(const StandInDocument&) = delete;

    // Adds an object holding the points (a reference is added). It is not
    // made active.
    StandInDocObject* add(const std::string& name, StandInPoints* points);
    // Adds an object holding the scan object (a reference is added); not
    // made active.
    StandInDocObject* add(const std::string& name, StandInScanObject* scan);
    // Adds an object holding the mesh (a reference is added); not made active.
    StandInDocObject* add(const std::string& name, StandInMesh* mesh);
    // Reads a scan file (any known type) into new objects named after the
    // file: a scan for each grid of the file (several scans numbered from
    // 1: "name.ptx 1", ...), else a point object. Each name is one no other
    // object holds (nor one that an undo step may bring back): the scans'
    // numbers go on past those taken ("name.ptx 3"), the one object of a
    // file opened again is numbered from 2 ("name.ply 2"). Empty with a
    // one-line reason; nothing added. The user's stop (user_stop.h) ends
    // the reading and the loading of the scans alike ("PATH: interrupted").
    std::vector<StandInDocObject*> open(const std::string& path, std::string& error);
    // Saves the live points of one object (a scan's points with data and its
    // grid; a mesh's vertices and, in a PLY file, its faces) to a scan file
    // (its type by the name), all or nothing, as
    // placed: the positions (and a scan's scanner position) through the
    // object's placement transform, the normals turned by its linear part
    // (and made unit length again); an object never moved (identity
    // placement) is written exactly as it is held. A PLY file keeps the
    // coordinates as floats when floats hold every one of them exactly, else
    // as doubles. False with a one-line reason. `cancelled` (when given) is
    // asked while the file is written; when it answers true nothing is
    // written. With a group the file waits in it for its rename.
    static bool save(StandInDocObject& object, const std::string& path, std::string& error,
                     const ScanWriteCancel& cancelled = {}, AtomicFileGroup* group = nullptr);

    int objectCount() const { return static_cast<int>(objects_.size()); }
    StandInDocObject* object(int index) const;  // 0-based; null outside
    // The active objects (objects of this document, each once).
    void setActive(const std::vector<StandInDocObject*>& objects);
    const std::vector<StandInDocObject*>& active() const { return active_; }
    // The first active object, or null.
    StandInDocObject* current() const { return active_.empty() ? nullptr : active_.front(); }

    // Takes an object of this document out of it: no longer listed nor
    // active. It is kept alive, as the undo steps recorded before may name
    // it. False for an object of another document. While a step is open the
    // step records it (unless the step made it).
    bool remove(StandInDocObject* object);
    // Adds an object made elsewhere (the object builder's) to the document,
    // with the next id; not made active. A name another object holds (or
    // one an undo step may bring back) is numbered on, as open does
    // ("lines.ply/1 2"). False when it is one already.
    bool adopt(StandInDocObject* object);

    // Selects every live point of the active objects, or none. An object
    // without a point selection (a mesh, an object without a model) is left
    // alone and listed in `skipped` when given.
    void selectActive(bool all, std::vector<StandInDocObject*>* skipped = nullptr);
    // Makes the selection of every active object exactly its live points
    // that lie, as placed, inside the box from `low` to `high` (three
    // values each, bounds included), through the host's box region. Answers
    // the number of points selected in all. An object without a point
    // selection is left alone and listed in `skipped` when given.
    int selectBox(const double* low, const double* high,
                  std::vector<StandInDocObject*>* skipped = nullptr);

    // Sets the state object's flags and active objects from the document:
    // "inCommand" as given, "sectionCurrent" off, "singleObjectActive" for
    // exactly one active object, "allObjectsEmpty" when no object has a live
    // point, "anyObjectsSelected" when an active object has selected points,
    // "hasPointScanLines" when an active object has scan-line records,
    // "recordingMacro" as given; active type "Point" for the active objects,
    // which it walks (activeObjects).
    void describe(StandInCommandState& state, bool inCommand, bool recordingMacro) const;

    // Notes the objects and bakes the placed ones (see above).
    void beginStep();
    // False when no object gained an item (no step recorded). Scans are
    // brought into their canonical form first. A command that ended with
    // cancel (`cancelled`) keeps no step for its scans: their items are
    // undone and dropped (a scan's item is the snapshot of the scan before
    // the command, so the scan is as it was), all but the bake. Then the
    // objects baked and left unchanged (or changed only in what is shown)
    // are given back as they were.
    bool endStep(bool cancelled = false);
    bool undo();
    bool redo();
    // Takes the newest step back for good: every undo item of it is undone
    // and dropped from its object's history (dropLastItem), and the step is
    // forgotten, as if the command had never run. False when the newest
    // step is not done (nothing to take back).
    bool dropLastStep();
    int undoSteps() const { return done_; }
    // The objects the newest done step added to the document (a command's
    // new objects), in the order they were added; empty when it added none.
    std::vector<StandInDocObject*> createdByLastStep() const;
    // The objects the newest done step removed from the document, in the
    // order they went; empty when it removed none.
    std::vector<StandInDocObject*> removedByLastStep() const;
    int redoSteps() const { return static_cast<int>(steps_.size()) - done_; }
    // Forgets the steps waiting for a redo, as a new step does: the undone
    // items of their objects go, and so do the objects only their redo
    // could bring back (a command's new objects that an undo took away), so
    // that their names are free again. Nothing while a step is open.
    void discardRedo();
    // Makes the objects active, and, when the newest done step made or
    // removed objects, the objects its redo makes active again: a host that
    // activates a command's new objects after the command has ended gets
    // them back on redo as it left them.
    void setActiveAfterLastStep(const std::vector<StandInDocObject*>& objects);

private:
    struct Move {
        StandInDocObject* object;
        Matrix4 before, after;
    };
    struct ModelChange {
        StandInDocObject* object;
        StandInDocObject::Model before, after;
    };
    struct Shown {
        StandInDocObject* object;
        bool before, after;
    };
    struct Removed {
        IPtr<StandInDocObject> object;
        size_t index;  // its place in the list when it was removed
    };
    struct SelectionChange {
        StandInDocObject* object;
        BitVector before, after;
    };
    // A placement baked when the step began, with what gives the object back
    // as it was.
    struct Bake {
        StandInDocObject* object;
        Matrix4 placement;
        SubObjectRecord subObjects;
        PointHistory::Aside redo;  // the object's redo items
        IHistoryItem* item;        // the bake's undo item
        int items;                 // the object's done items after the bake
        ObjectDigests digests;     // of the object baked
    };
    // Gives an object baked when the step began back as it was when the
    // command left it unchanged, or changed only what is shown (see above).
    void unbakeIfUnchanged(Bake& bake, const StandInDocObject::Model& modelBefore, int doneBefore);
    // A point object's sample ratio (NaxPointsInfo::sampleRatio).
    struct RatioChange {
        IPtr<StandInPoints> points;
        double before, after;
    };
    // An object of the step's start removed while the step is open, with
    // what beginStep noted of it.
    struct RemovedDuring {
        Removed removed;
        int done, redo;
        Matrix4 placed;
        StandInDocObject::Model model;
    };
    struct Step {
        std::vector<std::pair<StandInDocObject*, int>> items;  // object, items
        std::vector<Move> moves;
        std::vector<ModelChange> models;
        // Objects the step added (undo takes them out again, redo puts them
        // back) and objects it showed or hid.
        std::vector<IPtr<StandInDocObject>> created;
        std::vector<Shown> shown;
        std::vector<Removed> removed;  // in the order they went
        std::vector<SelectionChange> selections;
        std::vector<RatioChange> ratios;
        std::vector<StandInDocObject*> activeBefore;  // when it made or removed objects
        std::vector<StandInDocObject*> activeAfter;
        SubObjectRecord subObjectsBefore, subObjectsAfter;  // what changed
        bool empty() const {
            return items.empty() && moves.empty() && models.empty() && created.empty() &&
                   shown.empty() && removed.empty() && selections.empty() && ratios.empty() &&
                   subObjectsBefore.empty();
        }
    };
    StandInDocObject* added(IPtr<StandInDocObject> object);
    // Whether an object of the document, or one kept for its undo steps,
    // has that name.
    bool nameTaken(const std::string& name) const;
    // Takes a step's objects out of the document or puts them back.
    void withdraw(const Step& step);
    void reinstate(const Step& step);

    std::vector<IPtr<StandInDocObject>> objects_;
    std::vector<IPtr<StandInDocObject>> removed_;  // kept for the steps that name them
    // Objects made and removed again while one step was open (the results
    // of an Apply pressed again): no step names them, so their names are
    // free; kept alive for the command that made them.
    std::vector<IPtr<StandInDocObject>> discarded_;
    std::vector<StandInDocObject*> active_;
    std::vector<Step> steps_;
    int done_ = 0;
    std::vector<int> doneBefore_;  // per object, at beginStep
    std::vector<int> redoBefore_;
    std::vector<Matrix4> placedBefore_;
    std::vector<StandInDocObject::Model> modelsBefore_;
    std::vector<bool> shownBefore_;
    std::vector<StandInDocObject*> objectsBefore_;  // the objects when the step began
    std::vector<StandInDocObject*> activeBefore_;
    std::vector<RemovedDuring> removedDuring_;
    std::vector<std::pair<StandInDocObject*, BitVector>> scanSelectionsBefore_;
    std::vector<RatioChange> ratiosBefore_;  // every point object's, `after` unused
    SubObjectRecord subObjectsBefore_;
    std::vector<Bake> bakes_;
    bool stepOpen_ = false;
    int nextId_ = 1;
};
