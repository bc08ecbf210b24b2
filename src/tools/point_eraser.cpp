/*
 * Deletes points by marking them in the object's deleted bits. erase builds the complete new
 * deleted set first, then records history if asked, swaps the set in, corrects the selection and
 * announces both changes. An object can be attached only once, and setRecordHistory affects the
 * erases that follow it.
 */
#include "tools/point_eraser.h"

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host_api/inax_points.h"
#include "runtime/bit_vector.h"
#include "tools/point_tool_frame.h"

bool PointEraser::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointEraser*>(this),
                              IPointEraser::kInterfaceName);
}

bool PointEraser::attach(INaxPoints* points) {
    if (!points || points_) return false;
    points_ = points;
    return true;
}

bool PointEraser::setRecordHistory(bool record) {
    recordHistory_ = record;
    return recordHistory_;
}

void PointEraser::erase(bool invert, BitVector* subset) {
    if (!points_) return;
    const int n = points_->positions()->size();
    BitVector* selected = points_->selectedBits();
    BitVector* deleted = points_->deletedBits();

    // The points to delete: the live ones in (or, inverted, outside) the
    // subset, then together with those deleted before.
    BitVector erased(n + 1);
    // Points are numbered from 1, hence the n + 1 bits; the test keeps an empty object from asking
    // for the range 1 to 0.
    if (n > 0) erased.setRange(1, n);
    erased.andNot(*points_->excludedBits());
    const BitVector& chosen = subset ? *subset : *selected;
    if (invert)
        erased.andNot(chosen);
    else
        erased &= chosen;
    erased |= *deleted;
    // Earlier deletions count too. With 10 points the bound is 2.5 cut to 2, so 1 point deleted
    // before and 2 erased now make 3 and a big erase.
    const bool big = erased.getNumSet() > static_cast<int>(n * 0.25);

    // Must precede the swap, or the step would hold the new deleted bits. A big erase records all
    // parts because compact follows it.
    if (recordHistory_)
        recordPointHistoryState(
            points_, big ? IPointHistoryState::kAllParts : IPointHistoryState::kBitVectors);
    points_->update();
    deleted->swap(erased);

    if (subset) {
        if (invert)
            *selected &= *subset;
        else
            selected->andNot(*subset);
        // Keeps deleted points out of the selection, including those deleted before this call.
        selected->andNot(*deleted);
    } else {
        selected->clearAll();
    }
    points_->selectionChanged();
    points_->pointsChanged();
    if (big) points_->compact(0);
}
