/*
 * Runs hole fills on a host point object as steps that can be taken back one by one. fill() fits a
 * patch to the selected border, samples it into two shared arrays and pushes an item with copies
 * of them; the push leads through the item's apply() to applyFill(), which does the adding.
 * attach() must succeed first, since it makes the filler, the arrays, the list and the history
 * step. Added points sit at the end of that step, so a revert cuts it back to a recorded count.
 * After cancel() or finish() the filler is gone and fill() refuses.
 */
#include "tools/point_hole_filler.h"

#include <string>

#include "analysis/complex0d_hole_filler.h"
#include "frame/inax_progress_object.h"
#include "frame/lum_wstring.h"
#include "frame/query_context.h"
#include "frame/translate_message.h"
#include "geometry/nax_vector.h"
#include "host_api/inax_point_groups.h"
#include "host_api/inax_points.h"
#include "tools/point_history_add_points.h"
#include "tools/point_tool_frame.h"

namespace {

// Room of the arrays for the patch points of a fill.
constexpr int kPatchCapacity = 16;
// Points added between two questions whether the user cancelled.
constexpr int kPointsPerQuestion = 1024;

}  // namespace

// ---- one fill ---------------------------------------------------------------------

PointHoleFiller_FillHole::PointHoleFiller_FillHole(const RealPArray& points,
                                                   const FloatPArray* normals) {
    // The item needs its own arrays because fill() empties the shared ones right after the push,
    // while a later apply() reads the points again. A null copy falls back to an array of doubles.
    points_ = points.copy(true);
    if (!points_) points_ = new DoublePArray(points);
    if (normals) normals_ = new FloatPArray(*normals, false);
}

PointHoleFiller_FillHole::~PointHoleFiller_FillHole() = default;

bool PointHoleFiller_FillHole::apply(PointHoleFiller& tool) {
    return tool.applyFill(*this);
}

bool PointHoleFiller_FillHole::revert(PointHoleFiller& tool) {
    return tool.revertFill(*this);
}

// ---- the tool -----------------------------------------------------------------------

PointHoleFiller::PointHoleFiller() = default;

PointHoleFiller::~PointHoleFiller() {
    // The fills first: they refer to nothing of the filler.
    fills_.reset();
    dropFiller();
}

bool PointHoleFiller::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointHoleFiller*>(this),
                              IPointHoleFiller::kInterfaceName);
}

bool PointHoleFiller::attach(INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(pointSet_, object);
    if (!points) return false;
    pointSet_ = points;
    filler_ = new Complex0D_HoleFiller;
    INaxPointGroups* groups = points->pointGroups();
    // Without point groups the filler gets a null region handler; applyFill() then makes no group
    // either.
    filler_->setInput(points->complexView(), groups ? groups->regionHandler() : nullptr);
    newPoints_ = points->positions()->newArray(kPatchCapacity);
    if (!newPoints_) newPoints_ = new DoublePArray(kPatchCapacity);
    if (points->hasNormals()) newNormals_ = new FloatPArray(kPatchCapacity);
    fills_ = std::make_unique<MicroHistoryObject<PointHoleFiller>>(*this);
    // A copy, not a pointer: fills overwrite the object's selection, and cancel() puts this one
    // back.
    savedSelection_ = std::make_unique<BitVector>(*points->selectedBits());
    addHistory_ = new PointHistoryAddPoints(points);
    points->addHistoryItem(addHistory_.get());
    return true;
}

// Does nothing to a filler already gone, so cancel(), finish() and the destructor can follow one
// another. Afterwards refitSurface() has no effect.
void PointHoleFiller::dropFiller() {
    if (filler_) filler_->dropParameterizer();
    filler_.release();
}

void PointHoleFiller::refitSurface(int uCount, int vCount, int uDegree, int vDegree,
                                   double tolerance) {
    // Changes the current fit alone, not points already added. The next fill() fits again with its
    // own constants, so a surface set here does not carry over to it.
    Complex0D_PlaneParameterizer* parameterizer = filler_ ? filler_->parameterizer() : nullptr;
    if (parameterizer) parameterizer->fitSurface(uCount, vCount, uDegree, vDegree, tolerance);
}

bool PointHoleFiller::fill() {
    if (!pointSet_ || !filler_) return false;
    // An empty selection is refused before the object's report begins, so
    // that no report is left open.
    if (pointSet_->selectedCount() == 0) return false;
    QueryCast<INaxProgressObject> progress(pointSet_);
    if (progress) {
        progress->setProgressSink(true);
        progress->setRangePercent(0, 100);
        progress->copySettings(filler_.get());
        progress->beginReport();
    }
    // Both ways out below call this, so the report begun above is closed on a cancel as well as
    // after a fill.
    const auto endObjectReport = [&] {
        if (progress) progress->endReport();
    };
    // The hole's points parameterised and the fit, on the filler's part of
    // the report: 0 to 10 %, and 10 to 30 % for a second fit when the first
    // does not pass the check.
    if (progress) filler_->copySettingsFrom(progress.get());
    // Clears what an earlier cancelled fill left; otherwise the isAborted() test below would end
    // this one at once.
    filler_->setAborted(false);
    filler_->setRangePercent(0, 10);
    filler_->setHoleSelection(pointSet_->selectedBits(), true);
    Complex0D_PlaneParameterizer* parameterizer = filler_->parameterizer();
    parameterizer->fitSurface(kFirstControls, kFirstControls, kDegree, kDegree, kFirstTolerance);
    const bool passed = parameterizer->checkFit(filler_->holeSelection());
    // The border's spacing measure stops on a cancel (the filler is then
    // aborted).
    bool going = !filler_->isAborted() && filler_->reportFraction(1.0f);
    refitted_ = !passed;
    if (going && refitted_) {
        filler_->setRangePercent(10, 30);
        parameterizer->fitSurface(kSecondControls, kSecondControls, kDegree, kDegree,
                                  kSecondTolerance);
        going = filler_->reportFraction(1.0f);
    }
    if (!going) {
        endObjectReport();
        return false;
    }
    // Sampling takes over where the fits stopped, at 10 % after one fit or 30 % after two, so the
    // progress does not jump back.
    filler_->setRangePercent(refitted_ ? 30 : 10, 100);

    newPoints_->setSize(0);
    if (newNormals_) newNormals_->setSize(0);
    filler_->fillHole(newPoints_.get(), newNormals_.get());
    // Asked before the report ends: ending it clears the flag.
    const bool cancelled = filler_->isAborted();
    filler_->endReport();
    // The fill goes in unless the user cancelled, before or while it does.
    const bool added = !cancelled && fills_->push(std::make_unique<PointHoleFiller_FillHole>(
                                         *newPoints_, newNormals_.get()));
    newPoints_->setSize(0);
    if (newNormals_) newNormals_->setSize(0);
    endObjectReport();
    return added;
}

bool PointHoleFiller::applyFill(PointHoleFiller_FillHole& item) {
    if (!pointSet_ || !addHistory_) return false;
    // Written anew at each apply, as are the region and the old selection, because the step may
    // hold a different number of points by then.
    item.addCountBefore_ = addHistory_->count();
    const bool withNormals = pointSet_->hasNormals() && item.normals_;
    const bool withColours = pointSet_->hasScanLineData();
    BitVector added;
    const int n = item.points_->size();
    for (int i = 1; i <= n; ++i) {
        // A cancel while the points go in takes back those added.
        if (i % kPointsPerQuestion == 0 && filler_ && filler_->isCancelled()) {
            // The question comes before point i is added: with 3000 points it is asked at 1024 and
            // 2048, and a cancel at 2048 takes back 2047. Group and selection are still untouched
            // here, so the points are all there is to undo.
            addHistory_->removeLast(addHistory_->count() - item.addCountBefore_);
            pointSet_->pointsChanged();
            return false;
        }
        NaxVector position;
        item.points_->get(i, position);
        NaxVector normal;
        if (withNormals) item.normals_->get(i, normal);
        int index = 0;
        if (withColours) {
            PointHistoryAddPoints::Colour colour = {1.0f, 1.0f, 1.0f, 1.0f};
            item.points_->getColorFloats(i, colour.data());
            index = addHistory_->addPoint(position, normal, colour);
        } else {
            index = addHistory_->addPoint(position, normal);
        }
        added.set(index);
    }
    // Saved ahead of the early return below, because revertFill() restores it even for a fill that
    // added nothing.
    item.selectionBefore_ = *pointSet_->selectedBits();
    item.region_ = -1;
    // An empty patch still counts as applied; region_ stays -1, which tells revertFill() that
    // there is no group to remove.
    if (added.getNumSet() == 0) return true;
    if (INaxPointGroups* groups = pointSet_->pointGroups()) {
        item.region_ = groups->addGroup();
        if (BitVector* members = groups->members(item.region_)) *members = added;
        const LumWString number = LumWString::fromUtf8(std::to_string(item.region_).c_str());
        LumWString name;
        translateMessage(name, "Filled Hole %1", &number);
        groups->setName(item.region_, name);
    }
    BitVector* selected = pointSet_->selectedBits();
    selected->clearAll();
    *selected |= added;
    pointSet_->selectionChanged();
    pointSet_->pointsChanged();
    return true;
}

// Fills must be reverted newest first. The number of points to remove is the step's present count
// less the count before this fill: 500 before and 620 now removes 120. Reverting an older fill
// first would take the newer ones' points along. The group goes before the points it lists.
bool PointHoleFiller::revertFill(PointHoleFiller_FillHole& item) {
    if (!pointSet_ || !addHistory_) return false;
    if (item.region_ != -1) {
        if (INaxPointGroups* groups = pointSet_->pointGroups()) groups->removeGroup(item.region_);
    }
    addHistory_->removeLast(addHistory_->count() - item.addCountBefore_);
    *pointSet_->selectedBits() = item.selectionBefore_;
    pointSet_->selectionChanged();
    pointSet_->pointsChanged();
    return true;
}

bool PointHoleFiller::cancel() {
    if (!pointSet_) return true;
    if (addHistory_) {
        // The call names no item, so it relies on the tool's step still being the newest in the
        // object's history. With addHistory_ let go, applyFill() and revertFill() refuse from here
        // on, and a second cancel() skips this block.
        pointSet_->dropLastItem();
        addHistory_.release();
    }
    if (savedSelection_) {
        *pointSet_->selectedBits() = *savedSelection_;
        savedSelection_.reset();
    }
    dropFiller();
    pointSet_->pointsChanged();
    pointSet_->selectionChanged();
    return true;
}

// Keeps the points, the step and the list of fills. applyFill() can do without the filler: it then
// just stops asking about a cancel.
bool PointHoleFiller::finish() {
    if (!pointSet_) return true;
    dropFiller();
    pointSet_->pointsChanged();
    pointSet_->selectionChanged();
    return true;
}

// Answers true even when there was nothing to undo, so the result does not tell whether a fill was
// reverted. pointSet_ needs no test, as attach() sets it before it makes fills_.
bool PointHoleFiller::undo() {
    if (fills_ && fills_->undo()) {
        pointSet_->selectionChanged();
        pointSet_->pointsChanged();
    }
    return true;
}

bool PointHoleFiller::redo() {
    if (fills_ && fills_->redo()) {
        pointSet_->selectionChanged();
        pointSet_->pointsChanged();
    }
    return true;
}
