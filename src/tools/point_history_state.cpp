/*
 * Takes a snapshot of chosen parts of a point object and trades it with the live parts on demand.
 * init copies the parts the mask names and keeps the mask, which swap reads to decide what to
 * exchange. After a swap the snapshot holds what the object had before, so the same call serves
 * undo and redo. For instance, with positions A saved and B live, the first swap makes A live and
 * keeps B, and the second reverses that.
 */
#include "tools/point_history_state.h"

#include "data/grid/inax_scan_line_array.h"
#include "data/points/real_p_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host_api/inax_point_extra_data.h"
#include "host_api/inax_point_extra_info.h"
#include "host_api/inax_point_groups.h"
#include "host_api/inax_points.h"
#include "host_api/nax_points_info.h"
#include "tools/held_part.h"

PointHistoryState::~PointHistoryState() {
    releaseHeld(groups_);
    releaseHeld(positions_);
    releaseHeld(colors_);
    releaseHeld(normals_);
    releaseHeld(extra_);
    releaseHeld(scanLines_);
}

bool PointHistoryState::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IPointHistoryState*>(this),
                              IPointHistoryState::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<IHistoryItem*>(this),
                              IHistoryItem::kInterfaceName);
}

bool PointHistoryState::init(INaxPoints* points, int mask) {
    // Refusing a second init keeps the references already held from being overwritten without a
    // release.
    if (!points || points_) return false;
    points_ = points;
    mask_ = mask;
    if (mask & kBitVectors) {
        selected_ = std::make_unique<BitVector>(*points->selectedBits());
        deleted_ = std::make_unique<BitVector>(*points->deletedBits());
        excluded_ = std::make_unique<BitVector>(*points->excludedBits());
    }
    if (mask & kPositions) positions_ = holdNew(points->positions()->copy(false));
    if (mask & kColors) {
        // When there is no colour information colors_ stays null, and swap still exchanges that
        // null.
        if (INaxPointExtraInfo* colors = points->positions()->colorInfo())
            colors_ = holdNew(colors->clone());
    }
    if (mask & kNormals) {
        if (RealPArray* normals = points->normals()) {
            // A copy of the same kind, so that the undo gives back the
            // normals' own bits (float, unless the set holds them as doubles).
            RealPArray* copy = normals->copy(false);
            normals_ = holdNew<RealPArray>(copy ? copy : new FloatPArray(*normals));
            // The flag is saved beside the normals because swap exchanges the two in one call.
            normalsUsable_ = points->normalsUsable();
        }
    }
    if (mask & kScanLines) {
        if (INaxScanLineArray* lines = points->scanLines()) scanLines_ = holdNew(lines->clone());
    }
    if (mask & kGroups) {
        if (INaxPointGroups* groups = points->pointGroups()) groups_ = holdNew(groups->clone());
        points->groupsChanged();
    }
    if (mask & kExtraData) {
        if (INaxPointExtraData* extra = points->extraData()) extra_ = holdNew(extra->clone());
    }
    // Saved whatever the mask is, even 0, so each bound snapshot has a state value to exchange.
    infoState_ = points->info()->stateValue();
    return true;
}

bool PointHistoryState::swap(bool) {
    if (!points_) return false;
    if (mask_ & kBitVectors) {
        // The contents change places while the object keeps its own vectors, so the snapshot's
        // plain copies need no reference handling here.
        selected_->swap(*points_->selectedBits());
        deleted_->swap(*points_->deletedBits());
        excluded_->swap(*points_->excludedBits());
    }
    // A snapshot taken of an object whose positions could not be copied
    // holds none; the object's positions are never exchanged for null.
    if ((mask_ & kPositions) && positions_) points_->exchangePositions(positions_, 0);
    if (mask_ & kColors) points_->exchangeColorInfo(colors_);
    if (mask_ & kNormals) points_->exchangeNormals(normals_, normalsUsable_);
    if (mask_ & kScanLines) points_->exchangeScanLines(scanLines_);
    if (mask_ & (kBitVectors | kPositions)) {
        // Sent only after the bit vectors, positions, colours, normals and scan lines have all
        // been exchanged, so whoever reacts finds these parts from the same state.
        points_->pointsChanged();
        points_->selectionChanged();
    }
    if (mask_ & kGroups) {
        // Exchanged even when the saved groups are null, in which case the object's own groups
        // move into the snapshot until the next swap.
        points_->exchangePointGroups(groups_);
        points_->groupsRestored();
    }
    if (mask_ & kExtraData) points_->exchangeExtraData(extra_);
    // Comes last, so the saved value is put in place after the exchanges and notices above have
    // run.
    points_->exchangeInfoState(infoState_);
    return true;
}
