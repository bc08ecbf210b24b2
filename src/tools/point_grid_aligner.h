#pragma once
// PointGridAligner: registers fixed items (sampled points with normals,
// IAlignerProjector) to one moving scan (IPointGridProjector) with the
// host aligner ("IAligner" over an "IAligner_Input_Scan" of the moving
// scan, both made afresh for every step).
//
// align chooses the moving item that best faces the viewing direction (the
// direction turned into each item's frame by the linear part of its
// placement's inverse; the first of equal scores wins; every score is at
// least 0, so an item is chosen also for the zero direction). It takes at
// most kMaxSamples points of every fixed item, evenly spread over its point
// order, into the moving item's frame, and iterates aligner steps: each
// step D moves the samples onto the moving scan and the result gathers
// C D C^-1 (C the moving placement), a correction in world coordinates of
// the fixed items. It stops after the iterations, at the third step whose
// deviation from the identity grew, before applying it, or once a step's
// deviation falls below 1e-10.
//
// Registered; made by the interface name "IPointGridAligner".

#include <deque>
#include <vector>

#include "frame/iptr.h"
#include "geometry/matrix4.h"
#include "tools/ipoint_grid_aligner.h"

class IAlignerProjector;
class IPointGridProjector;
class NaxVectorArray;

class PointGridAligner : public virtual IPointGridAligner {
public:
    static constexpr const char kClassName[] = "PointGridAligner";
    static constexpr int kMaxSamples = 3000;

    // Answers "PointGridAligner", "IPointGridAligner" and "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    const NaxVector* setDirection(const NaxVector* direction) override;
    Matrix4* addMoving(INaxUnknown* item, const Matrix4* placement) override;
    Matrix4* addFixed(INaxUnknown* item, const Matrix4* placement) override;
    bool align(int iterations, IDistanceInfo* statistics) override;
    Matrix4* transform(Matrix4* out) override;
    int chosenMoving() override { return chosen_; }

private:
    // chosen_ := the moving item facing direction_ best (0 when none).
    void chooseMoving();
    // One host aligner step of the samples towards moving item `item`.
    Matrix4 alignerStep(IPointGridProjector* item, const NaxVectorArray& samples,
                        const NaxVectorArray& normals, IDistanceInfo* statistics);

    Matrix4 result_;
    NaxVector direction_;
    std::vector<IPointGridProjector*> movingItems_;
    std::deque<Matrix4> movingTransforms_;
    std::vector<IAlignerProjector*> fixedItems_;
    std::deque<Matrix4> fixedTransforms_;
    int chosen_ = 0;
};
