/*
 * Chooses the points a tool works on: a caller's subset, the object's selection or a set of all
 * live points that the tool owns.
 */
#include "tools/point_candidates.h"

#include "host_api/inax_points.h"
#include "tools/point_tool_frame.h"

void PointCandidates::set(BitVector* subset, bool allPoints) {
    owned_.reset();
    subset_ = subset;
    allPoints_ = allPoints;
}

void PointCandidates::drop() {
    owned_.reset();
    subset_ = nullptr;
    allPoints_ = false;
}

void PointCandidates::adopt(std::unique_ptr<BitVector> own) {
    owned_ = std::move(own);
    subset_ = owned_.get();
}

BitVector* PointCandidates::setUp(INaxPoints& points, bool forSampler) {
    BitVector* deleted = points.deletedBits();
    BitVector* chosen = subset_ ? subset_ : points.selectedBits();
    // Deleted points go before the count, so a sampler whose selection holds only deleted points
    // counts as empty and turns to all live points.
    chosen->andNot(*deleted);
    if (forSampler && chosen->getNumSet() == 0) allPoints_ = true;
    if (allPoints_) {
        adopt(std::make_unique<BitVector>(livePoints(points)));
        chosen = subset_;
    }
    points.selectedBits()->andNot(*deleted);
    return chosen;
}
