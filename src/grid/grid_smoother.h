#pragma once
// Grid_Smoother: moves each point of an ordered scan along its own scanner
// ray to the depth of a least-squares surface fitted over its grid window,
// so that the grid stays a grid (IGrid_Smoother).
//
// Ray direction of a point: for a scan seen from a centre (IScan::scanType
// 1) the unit vector from the scanner's position to the point, otherwise
// the scan's viewing direction (the normalised cross product of the grid's
// axes, INaxGridUtil::scanAxes). Depth: ray direction . (position - o),
// o the scanner's position for a scan seen from a centre (the depth is the
// point's range, as for a scan held in its scanner's own coordinates), else
// the local origin of the scan's points (data/points/local_origin.h, zero
// near zero; any o only adds a constant to every depth, which the fit
// takes up), so that the depths keep the precision of the scan's size
// wherever it sits.
//
// A run (smooth (a, type, D)) first undoes the applied displacements, then
// hands the grid rows 0 .. R (relative to the first row; every row, the
// last included) to min(lumThreadCount, 16) workers of the module's thread
// pool in chunks of max(1, R / (5 x workers)) rows taken under one lock.
// For each point p of its rows (with a selection, only its members) a
// worker collects the window neighbourhood of radius a
// (GridWindowNeighbourhood); with fewer than 2 x type + 3 cells p is
// skipped (displacement 0). Otherwise the scheme (1: linear, other:
// quadric) is fitted to the depths of the valid points of the cells at
// their offsets; v = fitted depth at the centre - depth of p, clamped to
// +-D. After the workers end, one pass over the points in index order
// takes the statistics of |v| over the smoothed points (values that are
// not numbers left out), sets to 0 every displacement above average + 5
// standard deviations or not a number, and gathers the statistics of the
// final |v| of every point. The displacements are therefore the same bit
// for bit whatever the number of threads. Nothing is applied until
// applyDisplacements.
//
// Registered; made by the interface name "IGrid_Smoother".

#include <memory>

#include "geometry/nax_vector.h"
#include "grid/grid_modifier.h"
#include "grid/igrid_smoother.h"
#include "runtime/bit_vector.h"
#include "runtime/distance_info.h"
#include "runtime/nax_mm_array.h"

class Grid_Smoother_Thread;

class Grid_Smoother : public Grid_Modifier, public virtual IGrid_Smoother {
public:
    static constexpr const char kClassName[] = "Grid_Smoother";
    static constexpr int kMaxWorkers = 16;

    Grid_Smoother();
    ~Grid_Smoother() override;

    // Answers "Grid_Smoother", "IGrid_Smoother", then what the base answers.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan, BitVector* selection) override;
    int smooth(int radius, int type, double clampDistance) override;
    void applyDisplacements(double limit, double scale) override;
    int radius() override { return scan_ ? radius_ : 0; }
    int type() override { return scan_ ? type_ : 0; }
    void statistics(IDistanceInfo* receiver) override;
    bool displacement(int point, double& out) override;
    void forEachDisplacement(IDistributionInfo* sink) override;
    void releasePages() override;
    bool pageIn() override;
    bool isResident() override;

    // The ray direction of a point (unit length for a scan seen from a
    // centre; the scan's direction otherwise).
    NaxVector rayDirection(int point) const;
    // The ray direction through a point at `position`.
    NaxVector rayThrough(const NaxVector& position) const;
    // The statistics of the final absolute displacements.
    const DistanceInfo& stats() const { return *stats_; }
    bool spherical() const { return spherical_; }

private:
    friend class Grid_Smoother_Thread;
    using Displacements = NaxMM::Array<float, NaxMM::Splitter<float>>;

    // Moves every point with a displacement v, 0 < |v| <= limit, by v x
    // scale along its ray.
    void apply(double limit, double scale);
    void undoApplied();
    // A selection with members was given.
    bool selectionGiven() const;

    BitVector* selection_ = nullptr;
    bool useSelection_ = false;
    BitVector smoothSet_{10};
    NaxVector viewDir_;
    bool spherical_ = false;
    NaxVector centre_;
    IRealPArray* sphericalPoints_ = nullptr;
    Displacements displacement_{101};
    double appliedLimit_ = 0;
    double appliedScale_ = 0;
    std::unique_ptr<DistanceInfo> stats_;
    int radius_ = 0;
    int type_ = 0;
    double clampDistance_;
};
