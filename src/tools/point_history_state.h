#pragma once
// PointHistoryState: the undo snapshot of a host point object's parts chosen
// by a 7-bit mask (see IPointHistoryState for the bits). init saves copies of
// those parts and the information record's state value; swap exchanges them
// with the object's current parts, so one call undoes and the next redoes.
// A part whose bit is set is exchanged on every swap even when it was saved
// as null (the object had none): a part the object gained after init is
// taken away by the undo and given back by the redo.
//
// Registered; created by the interface name "IPointHistoryState". Type code
// 20. The snapshot owns the parts it holds (one reference each, the bit
// vectors as plain copies); an exchange hands them to the object and takes
// the object's in return.

#include <memory>

#include "host_api/ihistory_item.h"
#include "runtime/bit_vector.h"
#include "tools/ipoint_history_state.h"

class INaxPointExtraData;
class INaxPointExtraInfo;
class INaxPointGroups;
class INaxScanLineArray;
class RealPArray;

class PointHistoryState : public virtual IPointHistoryState, public virtual IHistoryItem {
public:
    static constexpr const char kClassName[] = "PointHistoryState";

    PointHistoryState() = default;
    PointHistoryState(const PointHistoryState&) = delete;
    PointHistoryState& operator=(const PointHistoryState&) = delete;
    // Releases every part held.
    ~PointHistoryState() override;

    // Answers "PointHistoryState", "IPointHistoryState", "IHistoryItem",
    // "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // ---- IPointHistoryState ----------------------------------------------
    // Saves bit 0, 1, ..., 6 in that order, then the state value. Saving the
    // groups (bit 5) tells the object groupsChanged.
    bool init(INaxPoints* points, int mask) override;

    // ---- IHistoryItem ---------------------------------------------------------
    bool accepts(INaxUnknown*) override { return true; }
    // Exchanges the parts of the mask (the argument is not used): the bit
    // vectors' contents, positions (their colours stay with the object),
    // colours, normals, scan lines; then, when bit vectors or positions
    // were exchanged, pointsChanged and selectionChanged; the groups (then
    // groupsRestored) and extra data; last the state value. True; false
    // only for a snapshot that was never bound.
    bool swap(bool redo) override;
    void reserved1() override {}
    void reserved2() override {}
    bool isValid() override { return true; }
    int typeCode() override { return kPointHistoryState; }

    // ---- read access (for tools that restore by copying) ------------------
    // Each stays owned by the snapshot; null when not saved.
    INaxPoints* points() const { return points_; }
    int mask() const { return mask_; }
    RealPArray* savedPositions() const { return positions_; }
    INaxPointExtraInfo* savedColors() const { return colors_; }
    RealPArray* savedNormals() const { return normals_; }
    bool savedNormalsUsable() const { return normalsUsable_; }
    INaxScanLineArray* savedScanLines() const { return scanLines_; }
    const BitVector* savedSelection() const { return selected_.get(); }
    const BitVector* savedDeleted() const { return deleted_.get(); }
    const BitVector* savedExcluded() const { return excluded_.get(); }
    INaxPointGroups* savedGroups() const { return groups_; }
    INaxPointExtraData* savedExtraData() const { return extra_; }

private:
    INaxPoints* points_ = nullptr;  // not owned
    int infoState_ = 0;
    std::unique_ptr<BitVector> selected_;
    std::unique_ptr<BitVector> deleted_;
    std::unique_ptr<BitVector> excluded_;
    INaxPointGroups* groups_ = nullptr;  // one reference each
    RealPArray* positions_ = nullptr;
    INaxPointExtraInfo* colors_ = nullptr;
    RealPArray* normals_ = nullptr;
    bool normalsUsable_ = false;
    INaxPointExtraData* extra_ = nullptr;
    INaxScanLineArray* scanLines_ = nullptr;
    int mask_ = 0;
};
