#pragma once
// PointDistanceCalculator: the operation class of IPointDistanceCalculator
// (whose header says what it measures). Before prepare the limit is the
// largest double, the share 1 and allPoints false, so a pair computed
// without prepare measures every selected point without a limit.

#include <vector>

#include "geometry/matrix4.h"
#include "tools/ipoint_distance_calculator.h"

class ProgressCallbackBase;

class PointDistanceCalculator : public virtual IPointDistanceCalculator {
public:
    static constexpr const char kClassName[] = "PointDistanceCalculator";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setObjects(INaxPoints* const* objects, const Matrix4* transforms, int count) override;
    bool prepare(double limit, double fraction, bool allPoints) override;
    bool computeAll(IDistributionInfo* sink) override;
    bool computePair(IDistributionInfo* sink, int source, int target,
                     NaxMM::Array<double>* perTargetMinimum) override;

    // Whether the last pair measured a transformed copy of the source.
    bool lastPairTransformed() const { return lastTransformed_; }

private:
    // computePair with the overlap detector reporting into `progress` (its
    // settings copied; null: the detector's own, none); false when the user
    // cancelled (the source's selection then untouched, nothing reported).
    bool measure(IDistributionInfo* sink, int source, int target,
                 NaxMM::Array<double>* perTargetMinimum, ProgressCallbackBase* progress);

    std::vector<INaxPoints*> objects_;  // 0-based here; not owned
    std::vector<Matrix4> transforms_;
    double fraction_ = 1.0;
    double limit_ = 1.7976931348623157e308;
    bool allPoints_ = false;
    bool lastTransformed_ = false;
};
