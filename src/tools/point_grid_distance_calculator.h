#pragma once
// PointGridDistanceCalculator: how far the points of one scan lie from the
// surface of another. A measurement samples a share of the source scan's
// points (BitVector::keepRandomFraction), brings them into the target's
// frame (inverse target placement x source placement), projects each onto
// the target's surface through the host projector ("IGrid_Projector", mode
// 4, the limit as its tolerance) and counts every distance up to the limit.
// It reports to the host's progress service (within the caller's range)
// every kReportEvery points, with cancel checking: a cancel ends it there.
//
// Registered; made by the interface name "IPointGridDistanceCalculator".

#include "tools/ipoint_grid_distance_calculator.h"

class PointGridDistanceCalculator : public virtual IPointGridDistanceCalculator {
public:
    static constexpr const char kClassName[] = "PointGridDistanceCalculator";
    // measure reports (and asks for a cancel) every this many points.
    static constexpr int kReportEvery = 1024;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attachAndSet(INaxScan* const* scans, const Matrix4* transforms, int count, double limit,
                      double fraction, bool flag) override;
    bool measure(IDistributionInfo* sink, int target, int source,
                 NaxMM::Array<double>* perSourceMinimum) override;
    void measureAll(IDistributionInfo* sink) override;

private:
    INaxScan* const* items_ = nullptr;     // borrowed, 0-based storage of items 1..count
    const Matrix4* transforms_ = nullptr;  // borrowed, the same indices
    int count_ = 0;
    double sampleFraction_ = 0;
    double maxDistance_ = 0;
    bool flag_ = false;
};
