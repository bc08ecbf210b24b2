#include "tools/point_uniform_sampler.h"

#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "modifiers/icomplex0d_uniform_sampler.h"
#include "tools/point_tool_frame.h"
#include "tools/point_uniform_sample_history.h"

namespace {

// The algorithm, made by its interface name through the host; empty when
// the host makes none.
IPtr<IComplex0D_UniformSampler> createUniformSampler() {
    const LumCString name = LumCString::borrowed(IComplex0D_UniformSampler::kInterfaceName);
    void* out = nullptr;
    lookupHostService(&name, &out);
    return IPtr<IComplex0D_UniformSampler>(static_cast<IComplex0D_UniformSampler*>(out));
}

}  // namespace

PointUniformSampler::~PointUniformSampler() = default;

bool PointUniformSampler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IPointUniformSampler*>(this),
                              IPointUniformSampler::kInterfaceName);
}

bool PointUniformSampler::setCandidates(BitVector* subset, bool allPoints) {
    candidates_.set(subset, allPoints);
    return true;
}

bool PointUniformSampler::attach(INaxUnknown* object) {
    if (points_ || !object) return false;
    QueryCast<INaxPoints> points(object);
    if (!points) return false;
    points_ = points.get();
    countAtAttach_ = points_->liveCount();
    sampled_ = candidates_.setUp(*points_, true);
    sampledAtAttach_ = *sampled_;
    history_ = new PointUniformSampleHistory(points_);
    algorithm_ = createUniformSampler();
    if (algorithm_) algorithm_->setInput(points_->complexView(), sampled_);
    done_ = 0;
    return true;
}

void PointUniformSampler::restoreAttachState() {
    history_->restore();
    // The algorithm takes the points it removes out of the candidates; a
    // set that is not the selection is not in the undo step.
    *sampled_ = sampledAtAttach_;
}

bool PointUniformSampler::sample(double spacing) {
    if (!points_ || !algorithm_ || !history_) return false;
    restoreAttachState();
    copyProgressSettings(*points_, algorithm_.get());
    if (algorithm_->sample(spacing)) {
        points_->selectionChanged();
        points_->pointsChanged();
        points_->redraw(1);
        done_ = 1;
        return true;
    }
    restoreAttachState();
    points_->selectionChanged();
    points_->pointsChanged();
    return false;
}

void PointUniformSampler::reset() {
    // After finish the step is the history's (or, with the history off,
    // the result stands).
    if (!points_ || !history_ || finished_) return;
    restoreAttachState();
    points_->selectionChanged();
    points_->pointsChanged();
    algorithm_.release();
    points_->redraw(2);
    done_ = 0;
}

void PointUniformSampler::finish() {
    if (!points_ || finished_) return;
    finished_ = true;
    points_->invalidate();
    if (history_ && points_->historyEnabled()) {
        points_->addHistoryItem(history_.get());
        history_.release();
    }
    algorithm_.release();
    done_ = 0;
    scaleSampleRatio(*points_, countAtAttach_);
}
