#pragma once
// Grid_AngleFilter: takes points of grazing, stretched or long grid quads
// out of the scan's valid points. Every run starts again from the valid
// points saved at setScan, so the thresholds can change and the filter run
// again freely; restore puts the saved points back, commit hands the
// removed points to the scan.
//
// The quad of a valid point p is (p, next column, next row and column, next
// row); its edges join consecutive corners, the fourth closing the cycle.
// An edge counts only when both its corners hold a point. Over the edges
// that count, each the difference of its corners' positions held as floats
// (taken in double first, so that it is the same wherever the scan sits):
//   - cos2: the largest (e . d)^2 / |e|^2 over the edges of non-zero
//     length, d the viewing direction at p (0 when none);
//   - ratio: sqrt(largest |e|^2 / smallest |e|^2), the largest float when
//     the smallest is 0;
//   - longest: sqrt(largest |e|^2).
// A point whose quad has no edge that counts has no measure and is never
// removed. The grid walk anchors quads on every row but the last.
//
// Viewing direction at p: the common direction (viewDirection) when both
// of the scan's locators are planar (kind 2); else, for a scan seen from a
// centre, the unit vector from the centre to p; else the scan's direction
// at p's cell. At setScan a scan without a planar locator is offered to the
// host's locator calculator (which gives planar locators to scans seen
// along one direction); the common direction is (1, 0, 0) for a scan seen
// from a centre, else the normalised cross product of the grid's axes.
//
// A run (apply): t1 := sin^2 of the angle (-1 when off); the scan's valid
// points become the saved ones; a point goes (set R) when cos2 > t1, ratio
// > the ratio threshold or longest > the length threshold (each only when
// on). Refinement ("Avoid Holes", with the angle on): a point with cos2 >
// t2 = cos^2(pi/2 - (angle + pi/2) / 2) is strong; every 4-connected region
// of R without a strong point whose outer loop's edges all pair with an
// edge across (IScan::pairedEdge: valid points all around, no border) is
// put back. changedPoints holds the points whose validity the run changed.
// Progress is reported every 64 rows of the walk (every 2^16 points tested
// from kept measures); a cancelled report stops the run with the valid
// points as before it.
//
// Registered; made by the interface name "IGrid_AngleFilter".

#include <memory>

#include "data/points/point_types.h"
#include "grid/grid_modifier.h"
#include "grid/igrid_angle_filter.h"
#include "runtime/bit_vector.h"
#include "runtime/nax_mm_array.h"

class Grid_AngleFilter : public Grid_Modifier, public virtual IGrid_AngleFilter {
public:
    static constexpr const char kClassName[] = "Grid_AngleFilter";
    // Rows of the walk between two progress reports.
    static constexpr int kReportRows = 64;
    // Points tested from kept measures between two progress reports.
    static constexpr int kReportPoints = 1 << 16;

    Grid_AngleFilter();
    ~Grid_AngleFilter() override;

    // Answers "Grid_AngleFilter", "IGrid_AngleFilter", then what the base
    // answers.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan, bool precompute) override;
    bool setAngle(double angle, bool refine) override;
    void setMaxEdgeRatio(double ratio) override { maxEdgeRatio_ = ratio; }
    void setMaxEdgeLength(double length) override { maxEdgeLength_ = length; }
    bool apply() override;
    void commit(int flag, BitVector* removed) override;
    void restore() override;
    const NaxVector* viewDirection() override;
    BitVector* changedPoints() override { return &changed_; }

    // The direction answered while unbound (by the tools too): zero.
    static const NaxVector* unboundDirection();

    const BitVector& savedMask() const { return savedMask_; }
    bool hasMeasures() const { return measures_ != nullptr; }

    // One quad's measures (cos2, ratio, longest); longest < 0 for no measure.
    struct Measures {
        float cos2 = 0;
        float ratio = 0;
        float longest = -1;
    };

private:
    using MeasureStore = NaxMM::Array<FloatPoint, NaxMM::Splitter<FloatPoint>>;

    // The measures of the quad at column i of window row 1.
    Measures measureQuad(INaxGridIter& window, int i, bool planar);
    // Walks the quads of the saved points: f(point, measures) for each; a
    // cancelled report stops the walk (false).
    template <class F>
    bool walkQuads(F f);
    bool precompute();
    bool removes(const Measures& m, double t1) const;

    bool precompute_ = false;
    BitVector* validMaskPtr_ = nullptr;
    BitVector changed_{10};
    BitVector savedMask_{10};
    NaxVector viewDir_;
    std::unique_ptr<MeasureStore> measures_;
    double maxAngle_ = -1;
    bool refine_ = false;
    double maxEdgeRatio_ = -1;
    double maxEdgeLength_ = -1;
};
