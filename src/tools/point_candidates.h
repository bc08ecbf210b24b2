#pragma once
// The candidates of a point tool: the points it works on. A caller may give
// a subset (owned by the caller, never freed by the tool) or ask for all
// points; when the tool makes the set itself (all points that are not
// deleted) it owns it.

#include <memory>

#include "runtime/bit_vector.h"

class INaxPoints;

class PointCandidates {
public:
    PointCandidates() = default;
    PointCandidates(const PointCandidates&) = delete;
    PointCandidates& operator=(const PointCandidates&) = delete;

    // Stores the caller's subset (or null) and the all-points switch; takes
    // effect at the next set-up. A set the tool made is dropped.
    void set(BitVector* subset, bool allPoints);

    // The set-up at attach: the candidates are the given subset, else the
    // object's selection, less the deleted points (in place). A sampler
    // (`forSampler`) whose candidates come out empty works on all points.
    // With all points on, a set of the points 1..n that are not deleted,
    // owned by the tool, becomes the candidates. Last, the object's
    // selection loses its deleted points. Answers the candidates: the
    // caller's subset, the tool's own set or the object's selection.
    BitVector* setUp(INaxPoints& points, bool forSampler);

    // The held subset (the caller's or the tool's own), or null.
    BitVector* subset() const { return subset_; }
    bool allPoints() const { return allPoints_; }
    bool ownsSubset() const { return owned_ != nullptr; }

    // Drops the held subset (freeing it only when the tool made it) and
    // clears the all-points switch.
    void drop();
    // Replaces the held subset by a set the tool made.
    void adopt(std::unique_ptr<BitVector> own);
    void setAllPoints(bool on) { allPoints_ = on; }

private:
    BitVector* subset_ = nullptr;
    std::unique_ptr<BitVector> owned_;  // subset_ when the tool made it
    bool allPoints_ = false;
};
