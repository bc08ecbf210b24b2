#pragma once
// The stand-in host's grid projector (IGrid_Projector; see its header for
// the surface). At bind it indexes the scan's valid points in a k-d tree
// (PointIndex). A projection in mode 4 takes the eight valid points nearest
// to the query and every quad with such a point as a corner whose four
// corners are valid; on each such bilinear patch it finds the nearest
// point (Newton steps on the squared distance from the patch's middle for
// the inside, the exact nearest points of the four straight edges for the
// border) and answers the nearest of them, false when it lies farther than
// the tolerance. Mode 2 searches the same quads for the place where the
// scanner's ray through the point (from the scan's centre, or along its one
// direction) crosses the patch (Newton steps on the crossing), and answers
// the crossing nearest to the point. Grid coordinates within 1e-9 of a
// whole number are answered as that number. The scan must not change while
// the projector is bound.
//
// At bind the projector also copies what every projection reads: the valid
// points' positions (as the scan's array answers them in double precision,
// relative to the local origin of their box, data/points/local_origin.h,
// for a scan of doubles, so that the patches and their Newton steps keep
// the precision they have near zero wherever the scan sits) and cells, and
// a table from cell to valid point (dense over the grid's extent, or hashed
// when the grid is sparse), so that a projection makes no call into the
// scan. After bind projections only read these copies, so several threads
// may project at once.
//
// The k-d tree's build stops once the program was interrupted
// (userStopRequested): bind then answers false and every projection fails.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "data/grid/nax_grid_point.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host/search/point_index.h"
#include "host_api/igrid_projector.h"

class IScan;

class StandInGridProjector : public virtual IGrid_Projector {
public:
    static constexpr const char kClassName[] = "StandInGridProjector";
    // The valid points whose quads are searched.
    static constexpr int kNearestCorners = 8;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool bind(INaxUnknown* scan, int a, int b) override;
    bool project(const NaxVector& point, int mode, NaxVector& surface, double* gridPlace) override;
    void reserved2() override {}
    void reserved3() override {}
    void reserved4() override {}
    void setTolerance(double tolerance) override { tolerance_ = tolerance; }

    // The nearest point of one bilinear patch (corners at parameters (0,
    // 0), (1, 0), (0, 1), (1, 1)) to q; its parameters into s and t.
    static NaxVector nearestOnPatch(const NaxVector corners[4], const NaxVector& q, double& s,
                                    double& t);

    // Where the line point + along * ray crosses the patch: its parameters
    // (within the patch) and `along`; false when it misses the patch.
    static bool crossPatch(const NaxVector corners[4], const NaxVector& point, const NaxVector& ray,
                           double& s, double& t, double& along);

private:
    // The valid point at (row, column), 0 for none.
    int validAt(int row, int column) const;
    // Corner positions and cells of point p (1..n).
    NaxVector position(int p) const {
        const double* xyz = &xyz_[static_cast<size_t>(p - 1) * 3];
        return NaxVector(xyz[0], xyz[1], xyz[2]);
    }

    IPtr<IScan> scan_;
    bool fromCentre_ = true;
    NaxVector origin_;  // xyz_ and centre_ are relative to it
    NaxVector centre_;
    NaxVector direction_{0, 0, 1};  // the one direction of a scan along one
    PointIndex index_;
    std::vector<double> xyz_;          // point p at xyz_[3 (p - 1)]
    std::vector<NaxGridPoint> cells_;  // point p's cell at cells_[p - 1]
    // Cell -> valid point: dense over rows x columns from (rowMin_,
    // columnMin_), or hashed by NaxGridPoint::packed.
    bool dense_ = true;
    int rowMin_ = 0, columnMin_ = 0, rows_ = 0, columns_ = 0;
    std::vector<int> table_;
    std::unordered_map<uint32_t, int> sparse_;
    double tolerance_ = -1;  // negative: no limit
};
