// The grid enveler and the grid sphere remover.

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "frame/adopt_reference.h"
#include "grid/grid_enveler.h"
#include "grid/grid_sphere_remover.h"
#include "grid_fixture.h"
#include "host/mesh/stand_in_complex2d.h"
#include "host_api/icomplex2d.h"

namespace {

// Checks the triangle mesh built over a scan's grid and the removal of points round a sphere's
// centre, both on small synthetic lattices. For the mesh, facesOf turns vertex numbers back into
// grid cells, expectedFaces works out the same list from the grid alone, and the tests compare the
// two as vectors, so the order of faces and of corners counts. The sphere tests read their result
// from the scan's valid points, which removal changes in place. An algorithm must be bound with
// setScan first; an unbound one has to report failure.
class GridEnvelerTest : public GridTest {};
class GridSphereRemoverTest : public GridTest {};

using Cell = std::pair<int, int>;  // (row, column)
using Triangle = std::tuple<Cell, Cell, Cell>;

// The enveler's answer, with the reference it holds for its caller.
IPtr<IComplex2D> envelled(IGrid_Enveler& enveler, BitVector* selection, bool useSelection) {
    return adoptReference(enveler.envel(selection, useSelection));
}

// The faces as triangles of cells (a lattice point sits at (column, row)).
std::vector<Triangle> facesOf(const StandInComplex2D& mesh) {
    const MeshData& data = mesh.data();
    auto cell = [&](int v) {
        // Positions are packed x, y, z, so the row comes from y at 3v + 1 and the column from x at
        // 3v. The casts lose nothing because these lattices keep the default offset of 0.
        return Cell(static_cast<int>(data.positions[3 * static_cast<size_t>(v) + 1]),
                    static_cast<int>(data.positions[3 * static_cast<size_t>(v)]));
    };
    std::vector<Triangle> faces;
    for (size_t f = 0; f < data.faceCount(); ++f)
        faces.emplace_back(cell(data.faces[3 * f]), cell(data.faces[3 * f + 1]),
                           cell(data.faces[3 * f + 2]));
    return faces;
}

// The two triangles of every cell (r, c) whose corner (r, c) is used and
// has a next column, less those that name an empty cell.
std::vector<Triangle> expectedFaces(int rows, int columns, const std::set<Cell>& holes,
                                    const std::function<bool(int, int)>& used) {
    auto present = [&](Cell c) {
        return c.first >= 1 && c.first <= rows && c.second >= 1 && c.second <= columns &&
               !holes.count(c);
    };
    std::vector<Triangle> faces;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c < columns; ++c) {
            // An empty or unused anchor drops both triangles, although the second does not touch
            // it: with a hole at (2, 3), the triangle (2, 4), (3, 3), (3, 4) is left out too.
            if (!present({r, c}) || !used(r, c)) continue;
            // Cell (1, 1) gives (1, 1), (2, 1), (1, 2) and then (1, 2), (2, 1), (2, 2). Anchors in
            // the last row yield nothing, since row r + 1 fails the presence test.
            const Triangle t1{{r, c}, {r + 1, c}, {r, c + 1}};
            const Triangle t2{{r, c + 1}, {r + 1, c}, {r + 1, c + 1}};
            for (const Triangle& t : {t1, t2})
                if (present(std::get<0>(t)) && present(std::get<1>(t)) && present(std::get<2>(t)))
                    faces.push_back(t);
        }
    return faces;
}

TEST_F(GridEnvelerTest, AFullGridGivesTwoTrianglesPerCellEachInnerEdgeJoinedOnce) {
    for (const auto& [rows, columns] : {Cell(4, 5), Cell(2, 2), Cell(7, 3)}) {
        IPtr<StandInScan> scan = lattice(rows, columns);
        IPtr<IGrid_Enveler> enveler = make<IGrid_Enveler>();
        ASSERT_TRUE(enveler->setScan(scan.get(), nullptr));
        IPtr<IComplex2D> mesh = envelled(*enveler, nullptr, false);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->triangleCount(), 2 * (rows - 1) * (columns - 1));
        auto* built = asClass<StandInComplex2D>(mesh.get());
        ASSERT_TRUE(built);
        EXPECT_EQ(facesOf(*built), expectedFaces(rows, columns, {}, [](int, int) { return true; }));
        // Inner edges: horizontal, vertical and the cells' diagonals.
        const int inner =
            (rows - 2) * (columns - 1) + (rows - 1) * (columns - 2) + (rows - 1) * (columns - 1);
        // For 4 x 5 this is 8 + 9 + 12 = 29. With the 14 border edges it accounts for all sides of
        // the 24 triangles: 2 * 29 + 14 = 72.
        EXPECT_EQ(built->joinCounts().kept, inner) << rows << " x " << columns;
        EXPECT_EQ(built->joinCounts().repeated, 0);
        EXPECT_EQ(built->joinCounts().mismatched, 0);
        int bordered = 0;
        // A negative neighbour marks a triangle side with no triangle across it.
        for (std::int32_t n : built->data().neighbours)
            bordered += n < 0;
        EXPECT_EQ(bordered, 2 * (rows - 1) + 2 * (columns - 1)) << "the border edges";
        // Triangles share their vertices: 4 x 5 gives 20, not one for each of the 72 face corners.
        EXPECT_EQ(built->data().vertexCount(), static_cast<size_t>(rows * columns));
    }
}

TEST_F(GridEnvelerTest, AHoleAndASelectionLeaveOutTheirTriangles) {
    const std::set<Cell> holes = {{2, 3}, {4, 1}};
    IPtr<StandInScan> scan = lattice(4, 5, nullptr, [&](int r, int c) {
        return !holes.count({r, c});
    });
    IPtr<IGrid_Enveler> enveler = make<IGrid_Enveler>();
    ASSERT_TRUE(enveler->setScan(scan.get(), nullptr));
    IPtr<IComplex2D> mesh = envelled(*enveler, nullptr, false);
    ASSERT_TRUE(mesh);
    auto all = [](int, int) { return true; };
    // Of the 24 triangles of a full grid, the hole at (2, 3) costs seven and the one at (4, 1)
    // two, leaving 15.
    EXPECT_EQ(facesOf(*asClass<StandInComplex2D>(mesh.get())), expectedFaces(4, 5, holes, all));

    // Only the cells anchored at selected points; an empty selection, or
    // one not to be used, means the valid points.
    BitVector selection;
    // Looked up rather than computed, because holes shift the numbering: cell (3, 4) holds point
    // 13, not 14.
    const int anchor = scan->pointAt(1, 2);
    const int other = scan->pointAt(3, 4);
    selection.set(anchor);
    selection.set(other);
    auto chosen = [&](int r, int c) {
        return Cell(r, c) == Cell(1, 2) || Cell(r, c) == Cell(3, 4);
    };
    mesh = envelled(*enveler, &selection, true);
    // Three triangles remain: both at (3, 4), but only the first at (1, 2), whose second one needs
    // the hole (2, 3).
    EXPECT_EQ(facesOf(*asClass<StandInComplex2D>(mesh.get())), expectedFaces(4, 5, holes, chosen));
    mesh = envelled(*enveler, &selection, false);
    EXPECT_EQ(mesh->triangleCount(), static_cast<int>(expectedFaces(4, 5, holes, all).size()));
    BitVector none;
    mesh = envelled(*enveler, &none, true);
    EXPECT_EQ(mesh->triangleCount(), static_cast<int>(expectedFaces(4, 5, holes, all).size()));

    // One row has no cell: a mesh without faces.
    IPtr<StandInScan> row = lattice(1, 6);
    IPtr<IGrid_Enveler> rowEnveler = make<IGrid_Enveler>();
    ASSERT_TRUE(rowEnveler->setScan(row.get(), nullptr));
    mesh = envelled(*rowEnveler, nullptr, false);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->triangleCount(), 0);

    IPtr<IGrid_Enveler> unbound = make<IGrid_Enveler>();
    EXPECT_FALSE(unbound->envel(nullptr, false));
}

TEST_F(GridSphereRemoverTest, RemovesATargetSphereStandingOnAPlane) {
    // A half sphere of radius 5 round (20, 20, 0) on the plane z = 0.
    const NaxVector centre(20, 20, 0);
    auto height = [](int r, int c) {
        const double d2 = (c - 20.0) * (c - 20.0) + (r - 20.0) * (r - 20.0);
        // The test on d2 keeps the root's argument positive. Three units from the axis the height
        // is 4, so the point lies 5 from the centre, like the rest of the dome.
        return d2 < 25 ? std::sqrt(25 - d2) : 0.0;
    };
    IPtr<StandInScan> scan = lattice(40, 40, height);
    IPtr<IGrid_SphereRemover> remover = make<IGrid_SphereRemover>();
    ASSERT_TRUE(remover->setScan(scan.get()));
    // A copy, since the scan's own set is what the remover changes.
    const BitVector before = *scan->validPoints();
    EXPECT_TRUE(remover->removeSphere(centre, 0.0, nullptr));
    EXPECT_EQ(*scan->validPoints(), before) << "factor 0 removes nothing";

    BitVector empty;
    // An empty selection does not mean that nothing is tested: points are still expected to go.
    EXPECT_TRUE(remover->removeSphere(centre, 1.1, &empty));
    for (int r = 1; r <= 40; ++r)
        for (int c = 1; c <= 40; ++c) {
            const double d = std::hypot(c - 20.0, r - 20.0);
            const bool valid = scan->validPoints()->isSet(scan->pointAt(r, c));
            // Distances from 4 to 7 are left unchecked, because near the rim a quad's mean can mix
            // dome and plane points.
            if (d < 4.0) {
                EXPECT_FALSE(valid) << r << ", " << c;
            }
            if (d > 7.0) {
                EXPECT_TRUE(valid) << r << ", " << c;
            }
        }

    IPtr<IGrid_SphereRemover> unbound = make<IGrid_SphereRemover>();
    EXPECT_FALSE(unbound->removeSphere(centre, 1.0, nullptr));
    // No valid point: nothing to measure from.
    BitVector none;
    scan->setValidPoints(none);
    // The remover was bound while the scan still had valid points, so it has to look at them on
    // each call, not only in setScan.
    EXPECT_FALSE(remover->removeSphere(centre, 1.0, nullptr));
}

TEST_F(GridSphereRemoverTest, TheQuadMeanRunsOverTheCornersThatHoldPoints) {
    // 3 x 3 points at (column, row, 0); the centre one unit above point 9.
    IPtr<StandInScan> scan = lattice(3, 3);
    IPtr<IGrid_SphereRemover> remover = make<IGrid_SphereRemover>();
    ASSERT_TRUE(remover->setScan(scan.get()));
    // Radius 1.2: the border quads' means (3, 3), (3, 2.5), (2.5, 3) lie
    // inside, the full quad's (2.5, 2.5) outside.
    EXPECT_TRUE(remover->removeSphere(NaxVector(3, 3, 1), 1.2, nullptr));
    // The means lie 1, 1.118 and 1.118 from the centre for points 9, 6 and 8, which go; point 5's
    // mean is 1.225 away, so it stays.
    EXPECT_EQ(members(*scan->validPoints()), (std::vector<int>{1, 2, 3, 4, 5, 7}));

    // Only the selected points are tested.
    IPtr<StandInScan> again = lattice(3, 3);
    IPtr<IGrid_SphereRemover> second = make<IGrid_SphereRemover>();
    ASSERT_TRUE(second->setScan(again.get()));
    BitVector selection = setOf({6, 5});
    EXPECT_TRUE(second->removeSphere(NaxVector(3, 3, 1), 1.2, &selection));
    // Only 6 goes: 5 is tested but lies outside, while 8 and 9 would be inside but are not
    // selected.
    EXPECT_EQ(members(*again->validPoints()), (std::vector<int>{1, 2, 3, 4, 5, 7, 8, 9}));
}

}  // namespace
