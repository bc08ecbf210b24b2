// The grid hole filler: the hole search, whole and split fills, the update
// through the scan's re-sort, and the fit on curved data.

#include <cmath>

#include "data/points/real_p_array.h"
#include "grid/grid_hole_filler.h"
#include "grid/igrid_hole_filler.h"
#include "grid_fixture.h"
#include "host_api/igrid_edge_set.h"

namespace {

class GridHoleFillerTest : public GridTest {
protected:
    // A rows x columns lattice on the plane z = 0.3 row + 0.2 column + 1
    // without the cells `hole` says, bound to a new filler.
    IPtr<IGrid_HoleFiller> bound(IPtr<StandInScan>& scan, int rows, int columns,
                                 const std::function<bool(int, int)>& hole) {
        scan = lattice(
            rows, columns, [](int r, int c) { return 0.3 * r + 0.2 * c + 1; },
            [&](int r, int c) { return !hole(r, c); });
        IPtr<IGrid_HoleFiller> filler = make<IGrid_HoleFiller>();
        EXPECT_TRUE(filler->setScan(scan.get(), scan->selection(), &carried_));
        return filler;
    }

    static std::function<bool(int, int)> rect(int row, int column, int rows, int columns) {
        return [=](int r, int c) {
            return r >= row && r < row + rows && c >= column && c < column + columns;
        };
    }

    // The code of the edge from the point at (row, column) towards the
    // cell in `direction` (0, 2, 4, 6).
    static int edgeAt(StandInScan& scan, int row, int column, int direction) {
        return scan.pointAt(row, column) * 8 + direction;
    }

    // The largest height of a point over the plane (x is the column's, y
    // the row's axis).
    static double worstPlaneDistance(StandInScan& scan) {
        double worst = 0;
        for (int i = 1; i <= scan.points()->size(); ++i) {
            double xyz[3];
            scan.points()->getDoubles(i, xyz);
            worst = std::max(worst, std::fabs(xyz[2] - (0.3 * xyz[1] + 0.2 * xyz[0] + 1)));
        }
        return worst;
    }

    BitVector carried_;
};

TEST_F(GridHoleFillerTest, HoleSearchKeepsOnlyInnerLoops) {
    IPtr<StandInScan> scan;
    // A 5 x 5 hole (20 edges) and a notch in the outer boundary (not a hole).
    IPtr<IGrid_HoleFiller> filler = bound(
        scan, 12, 12, [](int r, int c) { return rect(4, 4, 5, 5)(r, c) || (r == 1 && c == 10); });
    EXPECT_EQ(filler->holeEdges()->size(), 20);
    EXPECT_EQ(filler->boundaryEdges()->size(), 4 * 12 + 2 + 20);
}

TEST_F(GridHoleFillerTest, FillsAFiveByFiveHoleOnThePlaneAndCarriesSets) {
    IPtr<StandInScan> scan;
    IPtr<IGrid_HoleFiller> filler = bound(scan, 12, 12, rect(4, 4, 5, 5));
    const int n = scan->points()->size();
    scan->selection()->set(scan->pointAt(10, 10));
    carried_.set(scan->pointAt(12, 12));
    ASSERT_TRUE(filler->fillHole(edgeAt(*scan, 3, 5, 4)));
    ASSERT_EQ(scan->points()->size(), n + 25);
    EXPECT_TRUE(scan->grid()->isSorted());
    // Extent 12: within 1e-6 of it.
    EXPECT_LT(worstPlaneDistance(*scan), 12e-6);
    EXPECT_EQ(filler->holeEdges()->size(), 0);
    EXPECT_EQ(scan->validPoints()->getNumSet(), 144);
    // The sets follow the renumbering.
    EXPECT_EQ(members(*scan->selection()), std::vector<int>{scan->pointAt(10, 10)});
    EXPECT_EQ(members(carried_), std::vector<int>{144});
    auto* own = asClass<Grid_HoleFiller>(filler.get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->filledPoints().getNumSet(), 25);
    EXPECT_TRUE(own->filledPoints().isSet(scan->pointAt(6, 6)));
}

TEST_F(GridHoleFillerTest, RefusesOpenRegionsAndFillsHolesUpToASize) {
    IPtr<StandInScan> scan;
    // A 2 x 2 hole (8 edges), a 4 x 4 hole (16 edges), a bay open to the
    // first row.
    IPtr<IGrid_HoleFiller> filler = bound(scan, 14, 14, [](int r, int c) {
        return rect(3, 3, 2, 2)(r, c) || rect(8, 8, 4, 4)(r, c) || rect(1, 11, 3, 2)(r, c);
    });
    const int n = scan->points()->size();
    // The bay's edge lies on the outer loop: the flood leaves the grid.
    EXPECT_FALSE(filler->fillHole(edgeAt(*scan, 2, 10, 2)));
    EXPECT_EQ(scan->points()->size(), n);
    filler->fillHoles(7);  // below every loop
    EXPECT_EQ(scan->points()->size(), n);
    EXPECT_EQ(filler->holeEdges()->size(), 24);
    filler->fillHoles(10);
    EXPECT_EQ(scan->points()->size(), n + 4);
    EXPECT_EQ(filler->holeEdges()->size(), 16);
    EXPECT_EQ(scan->hasPointAt(NaxGridPoint(9, 9), nullptr), 0);
    filler->fillHoles(16);
    EXPECT_EQ(scan->points()->size(), n + 20);
    EXPECT_EQ(filler->holeEdges()->size(), 0);
    EXPECT_LT(worstPlaneDistance(*scan), 14e-6);
}

TEST_F(GridHoleFillerTest, CrossesInvalidPointsWithoutRefillingThem) {
    IPtr<StandInScan> scan;
    IPtr<IGrid_HoleFiller> filler = bound(scan, 10, 10, rect(4, 4, 3, 3));
    // The hole's centre holds a point that is not valid.
    const int odd = scan->addPoint(5, 5, NaxVector(5, 5, 0.3 * 5 + 0.2 * 5 + 1), false);
    IPtr<IGrid_HoleFiller> fresh = make<IGrid_HoleFiller>();
    ASSERT_TRUE(fresh->setScan(scan.get(), nullptr, nullptr));
    const int n = scan->points()->size();
    ASSERT_GT(odd, 0);
    ASSERT_TRUE(fresh->fillHole(edgeAt(*scan, 3, 4, 4)));
    EXPECT_EQ(scan->points()->size(), n + 8);
    int inCentre = 0;
    for (int i = 1; i <= scan->points()->size(); ++i)
        if (scan->grid()->at(i) == NaxGridPoint(5, 5)) ++inCentre;
    EXPECT_EQ(inCentre, 1);
}

TEST_F(GridHoleFillerTest, SplitFillsOneSideOfTheCut) {
    IPtr<StandInScan> scan;
    IPtr<IGrid_HoleFiller> filler = bound(scan, 14, 14, rect(4, 3, 4, 8));
    const int first = edgeAt(*scan, 3, 3, 4);    // above the top-left cell
    const int second = edgeAt(*scan, 8, 10, 0);  // below the bottom-right cell
    filler->selectHole(first);
    EXPECT_EQ(filler->sectionEdges(false)->size(), 24);
    for (int code : {second, second | 1, first, first | 1})
        EXPECT_TRUE(filler->isInSelectedHole(code)) << code;
    EXPECT_FALSE(filler->isInSelectedHole(edgeAt(*scan, 1, 1, 0)));
    EXPECT_FALSE(filler->splitHole(first));  // the same point
    EXPECT_EQ(filler->sectionEdges(false)->size(), 24);
    ASSERT_TRUE(filler->splitHole(second));
    const int a = filler->sectionEdges(false)->size();
    const int b = filler->sectionEdges(true)->size();
    EXPECT_EQ(a + b, 24);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    // The side holding the top-right corner of the hole.
    const int topRight = edgeAt(*scan, 3, 10, 4);
    const int n = scan->points()->size();
    ASSERT_TRUE(filler->fillSection(topRight));
    const int filled = scan->points()->size() - n;
    EXPECT_GT(filled, 0);
    EXPECT_LT(filled, 32);
    EXPECT_NE(scan->hasPointAt(NaxGridPoint(4, 10), nullptr), 0);
    EXPECT_EQ(scan->hasPointAt(NaxGridPoint(7, 3), nullptr), 0);
    EXPECT_LT(worstPlaneDistance(*scan), 14e-6);
    EXPECT_EQ(filler->sectionEdges(false)->size(), 0);
    // The rest is a hole again.
    EXPECT_GT(filler->holeEdges()->size(), 0);
}

TEST_F(GridHoleFillerTest, FillsASphereHoleCloseToTheSphere) {
    SyntheticScan s;
    s.rows = 40;
    s.columns = 40;
    s.shape = SyntheticScan::Shape::Sphere;
    s.sphereCentre = NaxVector(0, 0, 5);
    s.sphereRadius = 2;
    s.step = 0.005;
    s.holes.push_back({17, 17, 6, 6});
    IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
    IPtr<IGrid_HoleFiller> filler = make<IGrid_HoleFiller>();
    ASSERT_TRUE(filler->setScan(scan.get(), nullptr, nullptr));
    const int n = scan->points()->size();
    ASSERT_EQ(filler->holeEdges()->size(), 24);
    ASSERT_TRUE(filler->fillHole(filler->holeEdges()->nextEdge()));
    ASSERT_EQ(scan->points()->size(), n + 36);
    const double spacing = scan->distanceScale();
    auto* own = asClass<Grid_HoleFiller>(filler.get());
    double worst = 0;
    own->filledPoints().forEachMember(1, [&](int p) {
        double xyz[3];
        scan->points()->getDoubles(p, xyz);
        const double d = (NaxVector(xyz[0], xyz[1], xyz[2]) - s.sphereCentre).length();
        worst = std::max(worst, std::fabs(d - s.sphereRadius));
        return true;
    });
    EXPECT_LT(worst, 0.05 * spacing);
}

TEST_F(GridHoleFillerTest, FilledPointsLieWhereTheirCellsRaysMeetThePlane) {
    // A plane seen along its rays (a lattice) and from a centre; a whole
    // hole, two holes filled by size, and one side of a split hole. The
    // full scan's point of a cell is where that cell's ray meets the plane.
    enum class Fill { Whole, BySize, Section };
    struct Case {
        const char* name;
        bool fromCentre;
        Fill fill;
        double bound;  // in point spacings (a lattice's: float rounding)
    };
    const Case cases[] = {{"lattice, whole", false, Fill::Whole, 1e-4},
                          {"lattice, by size", false, Fill::BySize, 1e-4},
                          {"lattice, section", false, Fill::Section, 1e-4},
                          {"centre, whole", true, Fill::Whole, 0.05},
                          {"centre, by size", true, Fill::BySize, 0.05},
                          {"centre, section", true, Fill::Section, 0.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticScan s;
        s.rows = 24;
        s.columns = 30;
        s.fromCentre = c.fromCentre;
        s.step = c.fromCentre ? 0.01 : 0.1;
        s.planeNormal = NaxVector(0.2, -0.1, 1);
        s.planeNormal.normalize();
        const SyntheticPoints full = generateScan(s);
        s.holes = {{6, 8, 5, 6}, {15, 18, 4, 7}};
        IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
        IPtr<IGrid_HoleFiller> filler = make<IGrid_HoleFiller>();
        ASSERT_TRUE(filler->setScan(scan.get(), nullptr, nullptr));
        const int n = scan->points()->size();
        switch (c.fill) {
            case Fill::Whole:
                ASSERT_TRUE(filler->fillHole(edgeAt(*scan, 5, 9, 4)));
                ASSERT_EQ(scan->points()->size(), n + 30);
                break;
            case Fill::BySize:
                filler->fillHoles(30);
                ASSERT_EQ(scan->points()->size(), n + 30 + 28);
                break;
            case Fill::Section:
                filler->selectHole(edgeAt(*scan, 5, 8, 4));
                ASSERT_TRUE(filler->splitHole(edgeAt(*scan, 11, 13, 0)));
                ASSERT_TRUE(filler->fillSection(edgeAt(*scan, 5, 13, 4)));
                ASSERT_GT(scan->points()->size(), n);
                break;
        }
        const double spacing = scan->distanceScale();
        ASSERT_GT(spacing, 0);
        double worst = 0;
        auto* own = asClass<Grid_HoleFiller>(filler.get());
        own->filledPoints().forEachMember(1, [&](int p) {
            const NaxGridPoint cell = scan->grid()->at(p);
            const NaxVector truth =
                full.positions[static_cast<size_t>(full.pointAt(cell.row, cell.col) - 1)];
            double xyz[3];
            scan->points()->getDoubles(p, xyz);
            worst = std::max(worst, (NaxVector(xyz[0], xyz[1], xyz[2]) - truth).length());
            return true;
        });
        EXPECT_EQ(own->filledPoints().getNumSet(), scan->points()->size() - n);
        EXPECT_LT(worst / spacing, c.bound);
    }
}

TEST_F(GridHoleFillerTest, UnboundFillerDoesNothing) {
    IPtr<IGrid_HoleFiller> filler = make<IGrid_HoleFiller>();
    EXPECT_FALSE(filler->fillHole(80));
    filler->fillHoles(100);
    EXPECT_EQ(filler->holeEdges(), nullptr);
    EXPECT_EQ(filler->sectionEdges(true), nullptr);
    EXPECT_FALSE(filler->splitHole(80));
    EXPECT_FALSE(filler->fillSection(80));
    EXPECT_FALSE(filler->setScan(nullptr, nullptr, nullptr));
}

}  // namespace
