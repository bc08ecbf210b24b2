/*
 * Puts a point object through a Complex0D_Segmenter, which does the splitting, and remembers the
 * selection the object started with. attach must succeed first, as it builds and prepares the
 * segmenter; until then the segmenting calls do nothing and components answers null.
 */
#include "tools/point_segmenter.h"

#include "analysis/complex0d_segmenter.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host_api/inax_points.h"
#include "tools/point_tool_frame.h"

PointSegmenter::PointSegmenter() = default;

PointSegmenter::~PointSegmenter() = default;

bool PointSegmenter::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointSegmenter*>(this),
                              IPointSegmenter::kInterfaceName);
}

bool PointSegmenter::attach(INaxUnknown* points, INaxUnknown* parts) {
    INaxPoints* object = pointsToAttach(points_, points);
    if (!object) return false;
    points_ = object;
    parts_ = parts;
    segmenter_ = std::make_unique<Complex0D_Segmenter>(points_->complexView(),
                                                       regionHandlerOf(parts), nullptr);
    segmenter_->prepare();
    const BitVector* selected = points_->selectedBits();
    if (selected && selected->getNumSet() > 0) {
        initialSelection_ = *selected;
    } else {
        const int n = points_->positions() ? points_->positions()->size() : 0;
        // Point indices start at 1, so the set has one bit more than there are points: 4 points
        // set bits 1 to 4 of 5. With nothing selected at attach, restoreSelection therefore
        // selects every point.
        initialSelection_ = BitVector(n + 1);
        if (n > 0) initialSelection_.setRange(1, n);
    }
    return true;
}

void PointSegmenter::setSeparated(BitVector* separated) {
    if (segmenter_) segmenter_->setSeparated(separated);
}

void PointSegmenter::segment(double minFraction, int level) {
    if (segmenter_) segmenter_->segment(minFraction, level);
}

void PointSegmenter::nameParts() {
    if (segmenter_) segmenter_->nameParts();
}

DynArray<BitVector*>* PointSegmenter::components() {
    return segmenter_ ? &segmenter_->components() : nullptr;
}

void PointSegmenter::restoreSelection() {
    if (!points_) return;
    // Copied, so the kept selection can be put back again after further segmenting.
    if (BitVector* selected = points_->selectedBits()) *selected = initialSelection_;
}
