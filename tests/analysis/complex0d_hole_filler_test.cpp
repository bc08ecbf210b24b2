// The point-cloud hole filler on small plane lattices: the filled region of
// a closed ring and of a C-shaped border, the sample grid walked once, new
// normals turned to the side of their neighbours', and points without a
// usable spacing (every point on one spot) filling nothing, and a cancel
// during the spacing measure.

#include "analysis/complex0d_hole_filler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/points/stand_in_points.h"
#include "host_api/inax_progress.h"
#include "modifiers/modifier_fakes.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

class HoleFillerTest : public PagedTest {
protected:
    void TearDown() override {
        filler_.reset();
        points_.release();
        PagedTest::TearDown();
    }

    // A 40 x 40 lattice of step 1 in z = 0 without the points for which
    // `hole` holds; the points for which `border` holds are the hole
    // selection. With `normals`, every point's normal is (0, 0, nz).
    Complex0D_HoleFiller& filler(const std::function<bool(int, int)>& hole,
                                 const std::function<bool(int, int)>& border, double nz = 0.0) {
        points_ = new StandInPoints;
        auto* positions = new DoublePArray;
        IPtr<FloatPArray> normals(new FloatPArray);
        selection_ = BitVector(1600);
        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 40; ++j) {
                if (hole(i, j)) continue;
                positions->append(NaxVector(i, j, 0));
                normals->append(NaxVector(0, 0, nz));
                if (border(i, j)) selection_.set(positions->size());
            }
        points_->setPositions(positions);
        if (nz != 0.0) points_->setNormals(normals.get(), true);
        filler_ = std::make_unique<Complex0D_HoleFiller>();
        EXPECT_TRUE(filler_->setInput(points_->complexView(), nullptr));
        filler_->setHoleSelection(&selection_, true);
        if (filler_->parameterizer()) filler_->parameterizer()->fitSurface(10, 10, 3, 3, 1e-5);
        return *filler_;
    }

    IPtr<StandInPoints> points_;
    BitVector selection_;
    std::unique_ptr<Complex0D_HoleFiller> filler_;
};

double fromCentre(int i, int j) {
    return std::hypot(i - 19.5, j - 19.5);
}

const auto roundHole = [](int i, int j) { return fromCentre(i, j) < 8.0; };
const auto ring = [](int i, int j) { return fromCentre(i, j) >= 8.0 && fromCentre(i, j) < 12.0; };

TEST_F(HoleFillerTest, AClosedRingFillsItsInteriorAndACShapeOnlyItsGaps) {
    Complex0D_HoleFiller& closed = filler(roundHole, ring);
    ASSERT_NE(closed.holeSelection(), nullptr);
    const int closedCells = closed.holeCount();
    const int closedBorder = closed.holeSelection()->getNumSet();
    IPtr<DoublePArray> added(new DoublePArray);
    const int n = closed.fillHole(added.get(), nullptr);
    EXPECT_GT(n, 0);
    // Every new point lies on the plane, in the hole or in the cells (2
    // spacings wide) of the ring's points; the hole (radius 8, spacing 1)
    // takes about 201 of them.
    int inside = 0;
    for (int k = 1; k <= added->size(); ++k) {
        NaxVector p;
        ASSERT_TRUE(added->get(k, p));
        EXPECT_NEAR(p.z, 0.0, 1e-9);
        EXPECT_LT(std::hypot(p.x - 19.5, p.y - 19.5), 12.0 + 2 * std::sqrt(2.0));
        inside += std::hypot(p.x - 19.5, p.y - 19.5) < 8.0;
    }
    EXPECT_NEAR(inside, 201.0, 0.25 * 201.0);
    EXPECT_EQ(closed.positionsVisited(),
              static_cast<long long>(std::lround(closed.lengthU() / closed.spacing()) + 2) *
                  (std::lround(closed.lengthV() / closed.spacing()) + 2))
        << "each sample position once";

    // The ring open to one side: no cell between two ring cells there.
    Complex0D_HoleFiller& open =
        filler(roundHole, [](int i, int j) { return ring(i, j) && !(i > 19 && j > 14 && j < 25); });
    ASSERT_NE(open.holeSelection(), nullptr);
    EXPECT_LT(open.holeCount(), closedCells);
    EXPECT_GT(closedBorder, 0);
}

TEST_F(HoleFillerTest, NewNormalsTakeTheSideOfTheirNeighbours) {
    for (const double nz : {1.0, -1.0}) {
        Complex0D_HoleFiller& f = filler(roundHole, ring, nz);
        IPtr<DoublePArray> added(new DoublePArray);
        IPtr<FloatPArray> normals(new FloatPArray);
        ASSERT_GT(f.fillHole(added.get(), normals.get()), 0);
        ASSERT_EQ(normals->size(), added->size());
        for (int k = 1; k <= normals->size(); ++k) {
            NaxVector n;
            ASSERT_TRUE(normals->get(k, n));
            EXPECT_NEAR(n.z, nz, 1e-6) << k;
        }
    }
}

TEST_F(HoleFillerTest, PointsWithoutASpacingFillNothing) {
    // Every point of the lattice moved onto one spot except a far-off few:
    // no point of the hole selection has a neighbour beyond 1e-10.
    points_ = new StandInPoints;
    auto* positions = new DoublePArray;
    for (int k = 0; k < 50; ++k)
        positions->append(NaxVector(1, 2, 3));
    for (int k = 0; k < 5; ++k)
        positions->append(NaxVector(100 + k, 7 * k, 0));
    points_->setPositions(positions);
    selection_ = BitVector(55);
    for (int k = 1; k <= 50; ++k)
        selection_.set(k);
    filler_ = std::make_unique<Complex0D_HoleFiller>();
    ASSERT_TRUE(filler_->setInput(points_->complexView(), nullptr));
    filler_->setHoleSelection(&selection_, true);
    if (filler_->parameterizer()) filler_->parameterizer()->fitSurface(10, 10, 3, 3, 1e-5);
    IPtr<DoublePArray> added(new DoublePArray);
    EXPECT_EQ(filler_->fillHole(added.get(), nullptr), 0);
    EXPECT_EQ(added->size(), 0);
    ASSERT_NE(filler_->holeSelection(), nullptr);
    EXPECT_EQ(filler_->holeSelection()->getNumSet(), 0) << "the border is empty";
}

// Ctrl+C while the spacing of a large hole selection is measured (one
// neighbourhood per point, a million of them in a large fill): the measure
// stops, the filler is aborted and has no border to fill from; asked
// again, it measures anew.
TEST_F(HoleFillerTest, ACancelledSpacingMeasureFillsNothingAndIsTakenAgain) {
    auto* cancelling = new modifier_fakes::CancelWindow(-1.0f, 2.0f);
    host().addService(INaxProgress::kInterfaceName, cancelling);
    // Every point around the hole: more points than the measure takes
    // between two reports.
    Complex0D_HoleFiller& f = filler(roundHole, [](int, int) { return true; });
    f.setProgressSink(true);
    ASSERT_GT(f.holeCount(), 1024);
    ASSERT_NE(f.holeSelection(), nullptr);
    EXPECT_TRUE(cancelling->cancelled());
    EXPECT_TRUE(f.isAborted());
    EXPECT_EQ(f.spacing(), 0.0);
    EXPECT_EQ(f.holeSelection()->getNumSet(), 0);

    host().addService(INaxProgress::kInterfaceName, new modifier_fakes::CancelWindow(2.0f, 3.0f));
    f.setProgressSink(true);
    f.setAborted(false);
    ASSERT_NE(f.holeSelection(), nullptr);
    EXPECT_FALSE(f.isAborted());
    EXPECT_DOUBLE_EQ(f.spacing(), 1.0);
    EXPECT_GT(f.holeSelection()->getNumSet(), 0);
    IPtr<DoublePArray> added(new DoublePArray);
    EXPECT_GT(f.fillHole(added.get(), nullptr), 0);
}

}  // namespace
