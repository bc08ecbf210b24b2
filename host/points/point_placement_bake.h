#pragma once
// A placement baked into a stand-in point object's data, and its undo step.
//
// bakePointPlacement brings the object's data where the placement puts
// them, by the rule a save as placed follows (host/io/cloud_placement.h):
// the positions into a new double array (the colours come along), so that
// points far from zero keep their precision whatever the object held
// (floats relative to a local origin, say); the normals turned into a new
// float array, as a file's normals are held when it is opened; the viewing
// directions of its scan lines turned. The information record's transform
// (the placement relative to the source file, which a reload of the source
// file applies to the file's points) takes the placement on. The object is
// told its points moved.
//
// The step (PointPlacementBake) holds the parts the bake replaced; its swap
// exchanges them with the object's, so one swap undoes the bake exactly
// (the same arrays, floats and all) and the next redoes it. It is handed to
// the object's history whether or not the history is switched on: the
// document's undo step relies on it. The history's edit mark moves past it,
// so that a command's failed change (abortEdit) never withdraws it.

#include "frame/iptr.h"
#include "geometry/matrix4.h"
#include "host_api/ihistory_item.h"

class INaxScanLineArray;
class RealPArray;
class StandInPoints;

// Nothing for the identity.
void bakePointPlacement(StandInPoints& points, const Matrix4& placement);

class PointPlacementBake : public virtual IHistoryItem {
public:
    static constexpr const char kClassName[] = "PointPlacementBake";

    // The parts the object holds now are put in place of the ones given on
    // the first swap (one reference of each part is taken).
    PointPlacementBake(StandInPoints* points, RealPArray* positions, RealPArray* normals,
                       bool usable, INaxScanLineArray* lines, const Matrix4& sourceTransform);
    ~PointPlacementBake() override;
    PointPlacementBake(const PointPlacementBake&) = delete;
    PointPlacementBake& operator=(const PointPlacementBake&) = delete;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool accepts(INaxUnknown*) override { return true; }
    bool swap(bool redo) override;
    void reserved1() override {}
    void reserved2() override {}
    bool isValid() override { return true; }
    int typeCode() override { return kPointHistoryState; }

private:
    StandInPoints* points_;  // not owned: the item lives in its history
    RealPArray* positions_;  // one reference each
    RealPArray* normals_;
    bool usable_;
    INaxScanLineArray* lines_;
    Matrix4 sourceTransform_;
};
