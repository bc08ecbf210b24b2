#pragma once
// Complex0D_BoundaryDetector: the border points of a host point set
// (IComplex0D_BoundaryDetector). Registered as
// "Complex0D_BoundaryDetector"; the offsetter, the data selector and the
// component finder build it on the stack too.
//
// Line mode (the point set has scan-line records, walked through the host's
// IScanLineUtil): the two ends of every line are boundary points, and both
// points of every step along a line longer than 2 (mean + standard
// deviation) of that line's steps.
//
// Cloud mode: the radii of scale 1 and 2 hold about 30 and 60 neighbours
// (IOctree::radiiForCounts); a neighbourhood takes them in model units
// (radius / (1024 unitScale)). The boundary test of a point: its
// neighbourhood at the scale-1 radius, or at the scale-2 radius when that
// holds fewer than 30 points; fewer than 8 points make it a boundary point;
// otherwise the angles of its neighbours around it in the plane fitted to
// the neighbourhood are sorted, and it is a boundary point when the largest
// gap between angles (with 11 neighbours or more, the largest sum of two
// neighbouring gaps, so that one stray neighbour does not hide a gap) is
// wider than 0.65 pi. A neighbourhood whose plane cannot be fitted (its
// points on one line) makes it a boundary point. detect then drops the
// boundary fragments (components of octree cells, level 4) of 20 points or
// fewer.
//
// Threads: detect's tests run on min(lumThreadCount, 16) workers
// (Complex0D_BoundaryDetector_ApplyThread) over disjoint runs of the live
// points, each with its own neighbourhood, fitter and result, united after
// the pool finished. growSelection reports every kGrowReportEvery selected
// points (cloud mode); a cancel there leaves the selection as it was and
// answers false, isAborted true.

#include <vector>

#include "frame/iptr.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_boundary_detector.h"
#include "runtime/bit_vector.h"
#include "runtime/nax_thread_pool_worker.h"

class IScanLineUtil;

class Complex0D_BoundaryDetector : public Complex0D_Modifier,
                                   public virtual IComplex0D_BoundaryDetector {
public:
    static constexpr const char kClassName[] = "Complex0D_BoundaryDetector";
    static constexpr int kMaxThreads = 16;
    // The widest gap (radians) that is no boundary: 0.65 pi, 117 degrees.
    static constexpr double kGapLimit = 0.65 * 3.14159265358979323846;
    // Boundary fragments of this many points or fewer are dropped.
    static constexpr int kSmallestFragment = 20;
    // growSelection reports (and asks for a cancel) every this many points.
    static constexpr int kGrowReportEvery = 1024;

    Complex0D_BoundaryDetector();
    ~Complex0D_BoundaryDetector() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setInput(IComplex0D* pointSet, BitVector* selection) override;
    using Complex0D_Modifier::setInput;
    bool detect(BitVector* out, bool checkCancel) override;
    void pickBoundary(INaxUnknown* region) override;
    void restoreSelection() override;
    bool isChanged() override { return input_ && changed_; }
    bool growSelection(int unused, int nearestOnly) override;

    // ---- own operations --------------------------------------------------------

    bool lineMode() const { return lineUtil_.get() != nullptr; }
    // The boundary test of point a over a neighbourhood of the octree (its
    // radius is set here) and a fitter bound to it; `angles` is scratch.
    // Afterwards the neighbourhood holds the members the test looked at.
    bool isBoundaryPoint(int a, IPtNbhd& nbhd, INbhd& fitter, std::vector<double>& angles) const;
    // Whether the angles (radians, in any order; sorted here) leave a gap
    // wider than kGapLimit as the test measures it.
    static bool hasWideGap(std::vector<double>& angles);
    // The radius of a scale index in model units.
    double modelRadius(int scaleIndex) const;
    // Drops from `result` its fragments (components of octree cells at
    // level 4) of kSmallestFragment points or fewer; nothing without an
    // octree (line mode).
    void dropSmallFragments(BitVector& result);

private:
    // The selection results go to: the caller's, or the detector's own when
    // the caller gave none.
    BitVector& selection() { return outUserSelection_ ? *outUserSelection_ : ownSelection_; }
    // Marks the line-mode boundary points.
    void detectLines(BitVector& result);
    // The cloud-mode tests on the pool; false when cancelled.
    bool detectCloud(BitVector& result, bool checkCancel);

    BitVector initialSelection_;
    BitVector ownSelection_;
    IPtr<IScanLineUtil> lineUtil_;
    bool changed_ = false;
};

// One worker of detect: the boundary tests of one run of the live points,
// from `first` up to (not including) `stop` (-1: to the end).
class Complex0D_BoundaryDetector_ApplyThread : public NaxThreadPoolWorker {
public:
    // idxFirst and idxLast: the ordinals of the first and the stop point.
    Complex0D_BoundaryDetector_ApplyThread(Complex0D_BoundaryDetector& detector, int pointCount,
                                           int first, int stop, int idxFirst, int idxLast);
    void run() override;
    const BitVector& result() const { return result_; }

private:
    Complex0D_BoundaryDetector& detector_;
    BitVector result_;
    int first_;
    int stop_;
    int idxFirst_;
    int idxLast_;
};
