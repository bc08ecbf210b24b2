// The grid detector over the stand-in host's octree: a turned and tilted
// lattice with noise and gaps, the stencil, the points without two suitable
// neighbours, and a lattice too far from its seed for 16-bit cells.

#include "modifiers/complex0d_grid_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "data/grid/nax_grid_array.h"
#include "data/points/typed_p_arrays.h"
#include "host_api/icomplex0d.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"

namespace {

// A lattice point: its indices along the two axes and its position.
struct LatticePoint {
    int i;
    int j;
    NaxVector x;
};

// The lattice axes: spacing 1 along u, 2 along v, turned 30 degrees in
// their plane and the plane tilted 20 degrees about the x axis.
struct Lattice {
    NaxVector u;
    NaxVector v;
    Lattice() {
        const double turn = 30.0 * std::numbers::pi / 180.0;
        const double tilt = 20.0 * std::numbers::pi / 180.0;
        const NaxVector u0(std::cos(turn), std::sin(turn), 0.0);
        const NaxVector v0(-std::sin(turn), std::cos(turn), 0.0);
        auto tilted = [&](const NaxVector& a) {
            return NaxVector(a.x, a.y * std::cos(tilt) - a.z * std::sin(tilt),
                             a.y * std::sin(tilt) + a.z * std::cos(tilt));
        };
        u = tilted(u0);
        v = tilted(v0);
    }
};

double degreesBetweenAxes(const NaxVector& a, const NaxVector& b) {
    const double c = std::fabs(dotProduct(a.normalized(), b.normalized()));
    return std::acos(std::min(1.0, c)) * 180.0 / std::numbers::pi;
}

class GridDetectorTest : public ModifierTest {
protected:
    void TearDown() override {
        set_.release();
        points_.reset();
        ModifierTest::TearDown();
    }
    IComplex0D* over(const std::vector<LatticePoint>& lattice, BitVector* exclusion = nullptr) {
        set_.release();
        points_ = std::make_unique<FloatPArray>();
        for (const LatticePoint& p : lattice)
            points_->append(p.x);
        set_ = newHostObject<IComplex0D>();
        set_->init(points_.get(), exclusion, nullptr, 0);
        return set_.get();
    }
    // An n x n lattice from `origin` (in lattice steps), `missing` a share of
    // points left out, with range noise (across the lattice's plane, as a
    // grid scanner's depth errors) as a share of the unit spacing.
    static std::vector<LatticePoint> lattice(int n, double noise, double missing, int origin = 0,
                                             unsigned seed = 5) {
        const Lattice axes;
        std::mt19937 random(seed);
        std::normal_distribution<double> jitter(0.0, noise);
        std::uniform_real_distribution<double> draw(0.0, 1.0);
        std::vector<LatticePoint> out;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                if (draw(random) < missing) continue;
                const NaxVector e = axes.u.cross(axes.v) * jitter(random);
                out.push_back({origin + i, j, axes.u * (origin + i) + axes.v * (2.0 * j) + e});
            }
        return out;
    }
    std::unique_ptr<FloatPArray> points_;
    IPtr<IComplex0D> set_;
};

TEST_F(GridDetectorTest, TurnedTiltedNoisyLatticeWithGapsGivesItsAxesSpacingsAndCells) {
    const Lattice axes;
    const std::vector<LatticePoint> points = lattice(40, 0.01, 0.05);
    BitVector exclusion(10);
    for (int k : {7, 300, 900})
        exclusion.set(k);
    Complex0D_GridDetector detector(over(points, &exclusion));
    ASSERT_TRUE(detector.detect());

    // Either direction may be either axis, in either sign.
    const bool uFirst = degreesBetweenAxes(detector.direction1(), axes.u) < 45.0;
    const NaxVector& alongU = uFirst ? detector.direction1() : detector.direction2();
    const NaxVector& alongV = uFirst ? detector.direction2() : detector.direction1();
    EXPECT_LT(degreesBetweenAxes(alongU, axes.u), 0.5);
    EXPECT_LT(degreesBetweenAxes(alongV, axes.v), 0.5);
    const double su = uFirst ? detector.spacing1() : detector.spacing2();
    const double sv = uFirst ? detector.spacing2() : detector.spacing1();
    EXPECT_NEAR(su, 1.0, 0.01);
    EXPECT_NEAR(sv, 2.0, 0.02);

    std::unique_ptr<NaxGridArray> grid(detector.takeGrid());
    std::unique_ptr<BitVector> valid(detector.takeValidity());
    ASSERT_TRUE(grid && valid);
    EXPECT_EQ(detector.takeGrid(), nullptr) << "taken once";
    EXPECT_EQ(grid->size(), static_cast<int>(points.size()));
    for (int k : {7, 300, 900})
        EXPECT_FALSE(valid->isSet(k)) << "a point outside the working selection is invalid";
    EXPECT_EQ(valid->getNumSet(), static_cast<int>(points.size()) - 3);

    // Cells of lattice neighbours differ by exactly 1 in one index.
    std::map<std::pair<int, int>, int> byLattice;
    for (size_t k = 0; k < points.size(); ++k)
        byLattice[{points[k].i, points[k].j}] = static_cast<int>(k) + 1;
    int pairs = 0;
    for (const auto& [ij, id] : byLattice) {
        if (!valid->isSet(id)) continue;
        for (const auto& step : {std::pair{1, 0}, std::pair{0, 1}}) {
            const auto next = byLattice.find({ij.first + step.first, ij.second + step.second});
            if (next == byLattice.end() || !valid->isSet(next->second)) continue;
            const NaxGridPoint a = grid->at(id);
            const NaxGridPoint b = grid->at(next->second);
            const int dr = std::abs(a.row - b.row);
            const int dc = std::abs(a.col - b.col);
            EXPECT_EQ(dr + dc, 1) << "lattice (" << ij.first << ", " << ij.second << ")";
            ++pairs;
        }
    }
    EXPECT_GT(pairs, 2500);
    std::set<std::pair<int, int>> cells;
    for (int id = valid->nextSet(0); id > 0; id = valid->nextSet(id)) {
        const NaxGridPoint c = grid->at(id);
        EXPECT_TRUE(cells.insert({c.row, c.col}).second) << "two valid points in one cell";
    }
}

// The passes poll for no cancel; a cancel seen between them ends the
// detection with nothing found.
TEST_F(GridDetectorTest, ACancelEndsTheDetectionWithNothing) {
    auto* sink = new modifier_fakes::CancelWindow(2.0f, 3.0f);  // cancels when pressed
    host().addService(INaxProgress::kInterfaceName, sink);
    sink->update(2.5f);
    Complex0D_GridDetector detector(over(lattice(20, 0.01, 0.0)));
    detector.setProgressSink(true);
    EXPECT_FALSE(detector.detect());
    EXPECT_EQ(detector.takeGrid(), nullptr);
}

TEST_F(GridDetectorTest, PointsWithoutTwoSuitableNeighboursContributeNothing) {
    // Points on a line have no neighbour at 60..120 degrees; points far apart
    // have fewer than 3 entries in their neighbourhoods.
    std::vector<LatticePoint> line;
    for (int i = 0; i < 50; ++i)
        line.push_back({i, 0, NaxVector(i * 0.1, 0.0, 0.0)});
    {
        Complex0D_GridDetector onLine(over(line));
        EXPECT_FALSE(onLine.detect());
        EXPECT_EQ(onLine.direction1(), NaxVector(0.0, 0.0, 0.0));
        EXPECT_EQ(onLine.takeGrid(), nullptr);
        EXPECT_EQ(onLine.takeValidity(), nullptr);
    }
    const std::vector<LatticePoint> two = {{0, 0, NaxVector(0.0, 0.0, 0.0)},
                                           {1, 0, NaxVector(1.0, 0.0, 0.0)}};
    Complex0D_GridDetector onTwo(over(two));
    EXPECT_FALSE(onTwo.detect()) << "neighbourhoods of fewer than 3 entries";
    EXPECT_EQ(onTwo.direction1(), NaxVector(0.0, 0.0, 0.0));
}

TEST_F(GridDetectorTest, StencilFillsNineSlotsAndRefusesASlotTakenTwice) {
    std::vector<LatticePoint> points = lattice(12, 0.0, 0.0);
    const int interior = 5 * 12 + 6 + 1;  // lattice (5, 6)
    {
        Complex0D_GridDetector detector(over(points));
        ASSERT_TRUE(detector.detect());
        IOctree* octree = detector.octree();
        ASSERT_NE(octree, nullptr);
        IPtr<IPtNbhd> list(octree->newPointNeighbourhood(
            static_cast<int>(std::ceil(2.5 * 1024 * octree->unitScale()))));
        int out[9];
        EXPECT_EQ(detector.collectStencil(list.get(), interior, out), 9);
        EXPECT_EQ(out[4], interior);
        std::set<int> distinct(out, out + 9);
        EXPECT_EQ(distinct.size(), 9u);
    }

    // A second point within a quarter step of a neighbour takes its slot again.
    const Lattice axes;
    points.push_back({6, 6, axes.u * 6.1 + axes.v * 12.0});
    Complex0D_GridDetector crowded(over(points));
    ASSERT_TRUE(crowded.detect());
    IPtr<IPtNbhd> crowdedList(crowded.octree()->newPointNeighbourhood(
        static_cast<int>(std::ceil(2.5 * 1024 * crowded.octree()->unitScale()))));
    int out[9];
    EXPECT_EQ(crowded.collectStencil(crowdedList.get(), interior, out), 0);
}

TEST_F(GridDetectorTest, PatchTooFarFromTheSeedForSixteenBitCellsIsInvalidNotWrapped) {
    // Two 8 x 8 patches of one lattice 40 000 steps apart: the seed lies in
    // one, and the other's rows (or columns) do not fit 16 bits.
    std::vector<LatticePoint> points = lattice(8, 0.0, 0.0);
    const std::vector<LatticePoint> far = lattice(8, 0.0, 0.0, 40000);
    points.insert(points.end(), far.begin(), far.end());
    Complex0D_GridDetector detector(over(points));
    ASSERT_TRUE(detector.detect());
    std::unique_ptr<NaxGridArray> grid(detector.takeGrid());
    std::unique_ptr<BitVector> valid(detector.takeValidity());
    int nearValid = 0;
    int farValid = 0;
    for (size_t k = 0; k < points.size(); ++k) {
        const int id = static_cast<int>(k) + 1;
        if (!valid->isSet(id)) {
            EXPECT_EQ(grid->at(id), NaxGridPoint()) << "an invalid point keeps no cell";
            continue;
        }
        (points[k].i >= 40000 ? farValid : nearValid) += 1;
    }
    // The seed is in one patch: that patch is whole, the other has no cell.
    EXPECT_EQ(nearValid + farValid, 64);
    EXPECT_TRUE(nearValid == 0 || farValid == 0);
}

}  // namespace
