/*
 * Thins a point object to a percentage through a curvature sampling algorithm obtained from the
 * host. setCandidates has to come before attach, which turns the stored choice into the bits given
 * to the algorithm. setPercentage can then be repeated, since the algorithm is kept, until reset
 * takes the change back or finish accepts it; both release the algorithm.
 */
#include "tools/point_curvature_sampler.h"

#include "frame/host_hook.h"
#include "frame/lum_cstring.h"
#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "tools/point_tool_frame.h"

namespace {

IPtr<IComplex0D_CurvatureSampler> createCurvatureSampler() {
    const LumCString name = LumCString::borrowed(IComplex0D_CurvatureSampler::kInterfaceName);
    void* out = nullptr;
    lookupHostService(&name, &out);
    return IPtr<IComplex0D_CurvatureSampler>(static_cast<IComplex0D_CurvatureSampler*>(out));
}

}  // namespace

PointCurvatureSampler::PointCurvatureSampler() = default;

PointCurvatureSampler::~PointCurvatureSampler() = default;

bool PointCurvatureSampler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IPointCurvatureSampler*>(this),
                              IPointCurvatureSampler::kInterfaceName);
}

bool PointCurvatureSampler::setCandidates(BitVector* subset, bool allPoints) {
    candidates_.set(subset, allPoints);
    return true;
}

bool PointCurvatureSampler::attach(INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    points_ = points;
    // Taken before the algorithm can delete points, because finish passes this count to
    // scaleSampleRatio as the state to compare with.
    countAtAttach_ = points_->liveCount();
    BitVector* candidates = candidates_.setUp(*points_, true);
    recordPointHistoryState(points_, kAttachMask);
    algorithm_ = createCurvatureSampler();
    // attach still succeeds when the host has no such service; percentage then gives 0 and
    // setPercentage false.
    if (algorithm_) {
        copyProgressSettings(*points_, algorithm_.get());
        algorithm_->setInput(points_->complexView(), candidates);
    }
    done_ = false;
    return true;
}

double PointCurvatureSampler::percentage() {
    if (!points_ || !algorithm_) return 0.0;
    return algorithm_->percentage();
}

bool PointCurvatureSampler::setPercentage(float percent) {
    if (!points_ || !algorithm_) return false;
    algorithm_->setPercentage(percent);
    points_->selectionChanged();
    points_->pointsChanged();
    points_->redraw(1);
    done_ = true;
    return true;
}

void PointCurvatureSampler::reset() {
    if (!points_ || !algorithm_) return;
    // The algorithm restores its own state before the history item from attach is undone, and the
    // notifications follow once both are back.
    algorithm_->restore();
    points_->undoLastItem();
    points_->selectionChanged();
    points_->pointsChanged();
    algorithm_.release();
    points_->redraw(2);
    done_ = false;
}

void PointCurvatureSampler::finish() {
    if (!points_ || !algorithm_) return;
    points_->invalidate();
    algorithm_.release();
    done_ = false;
    // No undo here: the snapshot from attach stays in the history as the step that reverts the
    // accepted sampling.
    scaleSampleRatio(*points_, countAtAttach_);
}
