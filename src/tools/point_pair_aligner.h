#pragma once
// PointPairAligner: two host point sets, 0 fixed and 1 moving, filled
// through PointMerger, registered by the host aligner ("IAligner" over an
// "IAligner_Input_Points" of the fixed set, both made afresh for every
// step). See ipoint_pair_aligner.h for what the operations answer.
//
// The fixed set's points left out when its fraction is below 1 are evenly
// spread over its point order (BitVector::reduceTo). The pairing distance
// of every step is 5 % of the diagonal of the box of the fixed set's points
// that take part. The samples of the moving set move with every step, so a
// second align goes on from where the first ended.
//
// Registered; made by the interface name "IPointPairAligner".

#include "frame/iptr.h"
#include "frame/progress_callback_base.h"
#include "geometry/matrix4.h"
#include "host_api/inax_points.h"
#include "tools/ipoint_pair_aligner.h"

class PointPairAligner : public ProgressCallbackBase, public virtual IPointPairAligner {
public:
    static constexpr const char kClassName[] = "PointPairAligner";
    static constexpr int kSamples = 3000;
    static constexpr int kMinFixedPoints = 50000;

    // Answers "PointPairAligner", "IPointPairAligner" and "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool init(int fixedDivisor, int movingDivisor, double fixedFraction) override;
    bool addObject(int set, INaxUnknown* object, const Matrix4& transform) override;
    bool addMesh(int set, INaxUnknown* mesh, const Matrix4& transform) override;
    void resetTransform() override { transform_ = Matrix4(); }
    Matrix4& align(Matrix4& result, int maxIterations, INaxUnknown* receiver) override;

    // The set (0 or 1; null before init or for another number).
    INaxPoints* pointSet(int set) const;
    // The points of the fixed set the last align left out.
    int leftOutCount() const { return leftOut_; }

private:
    IPtr<INaxPoints> pointSets_[2];
    int sampleDivisors_[2] = {1, 1};
    Matrix4 transform_;
    double fixedFraction_ = 1.0;
    int leftOut_ = 0;
};
