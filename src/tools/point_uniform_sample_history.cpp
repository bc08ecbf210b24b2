/*
 * Keeps copies of the state a sampler run alters and puts them back either by exchange or by
 * copying. The constructor takes the copies, so the step must be made before the run changes the
 * object. The object itself is not owned and must outlive any swap or restore.
 */
#include "tools/point_uniform_sample_history.h"

#include "data/grid/inax_scan_line_array.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host_api/inax_point_extra_info.h"
#include "host_api/inax_points.h"
#include "tools/held_part.h"

PointUniformSampleHistory::PointUniformSampleHistory(INaxPoints* points)
    : points_(points), deleted_(*points->deletedBits()), selected_(*points->selectedBits()) {
    if (INaxPointExtraInfo* colors = points->positions()->colorInfo())
        colors_ = holdNew(colors->clone());
    if (points->hasScanLines()) {
        if (INaxScanLineArray* lines = points->scanLines()) scanLines_ = holdNew(lines->clone());
    }
}

// After a swap these are the objects taken over from the point object, not the clones first made.
PointUniformSampleHistory::~PointUniformSampleHistory() {
    releaseHeld(colors_);
    releaseHeld(scanLines_);
}

bool PointUniformSampleHistory::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IHistoryItem*>(this),
                              IHistoryItem::kInterfaceName);
}

// Exchanging makes the call its own inverse: with nothing deleted in the step and point 3 deleted
// in the object, one call revives 3 and the next deletes it again.
bool PointUniformSampleHistory::swap(bool) {
    selected_.swap(*points_->selectedBits());
    deleted_.swap(*points_->deletedBits());
    if (colors_) points_->exchangeColorInfo(colors_);
    if (scanLines_) points_->exchangeScanLines(scanLines_);
    return true;
}

void PointUniformSampleHistory::restore() {
    *points_->selectedBits() = selected_;
    *points_->deletedBits() = deleted_;
    // The sampler averages the colours of the points it keeps: a restore
    // that left them would let every run average colours already averaged.
    if (colors_) {
        // Assigns into the colour object in place, so the saved one stays with the step for the
        // next restore.
        if (INaxPointExtraInfo* live = points_->positions()->colorInfo()) live->assign(colors_);
    }
}
