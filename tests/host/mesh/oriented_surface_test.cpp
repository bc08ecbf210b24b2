// The stand-in host's surface through oriented points: vertices are input
// points, every edge joins at most two triangles, the triangles face the
// way the normals do, a closed sampling gives a closed surface, and the
// small pieces and the triangle cap behave as the header says.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "host/mesh/oriented_surface.h"

namespace {

struct OrientedCloud {
    std::vector<double> xyz, normals;
    void add(double x, double y, double z, double nx, double ny, double nz) {
        xyz.insert(xyz.end(), {x, y, z});
        normals.insert(normals.end(), {nx, ny, nz});
    }
};

// n points spread evenly over a sphere (golden spiral), normals outward,
// or inward when `inward`.
OrientedCloud sphere(int n, double radius, bool inward = false) {
    OrientedCloud c;
    const double golden = std::acos(-1.0) * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < n; ++i) {
        const double z = 1.0 - 2.0 * (i + 0.5) / n;
        const double r = std::sqrt(1.0 - z * z);
        const double x = r * std::cos(golden * i), y = r * std::sin(golden * i);
        const double s = inward ? -1.0 : 1.0;
        c.add(radius * x, radius * y, radius * z, s * x, s * y, s * z);
    }
    return c;
}

// A regular grid of side x side points in the plane z = 0, spacing 1.
OrientedCloud grid(int side, double dz = 1.0) {
    OrientedCloud c;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            c.add(i, j, 0.0, 0.0, 0.0, dz);
    return c;
}

// Edge use counts (vertex pairs, smaller first).
std::map<std::pair<int, int>, int> edgeUses(const MeshData& mesh) {
    std::map<std::pair<int, int>, int> uses;
    for (std::size_t f = 0; f < mesh.faceCount(); ++f)
        for (int k = 0; k < 3; ++k) {
            int a = mesh.faces[3 * f + k], b = mesh.faces[3 * f + (k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    return uses;
}

// Edges join at most two faces and are run once in each direction by two:
// the surface is consistently wound (no two faces fold over one another).
// The cross product of face f's edges from its first corner: along the
// face's normal as its corners wind, as long as twice its area.
std::array<double, 3> faceNormal(const MeshData& m, std::size_t f) {
    const double* a = &m.positions[3 * m.faces[3 * f]];
    const double* b = &m.positions[3 * m.faces[3 * f + 1]];
    const double* d = &m.positions[3 * m.faces[3 * f + 2]];
    const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double e2[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    return {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
            e1[0] * e2[1] - e1[1] * e2[0]};
}

void expectWound(const MeshData& m) {
    for (const auto& [edge, count] : edgeUses(m))
        ASSERT_LE(count, 2) << edge.first << "-" << edge.second;
    std::map<std::pair<int, int>, int> runs;  // per edge as run by a face
    for (std::size_t f = 0; f < m.faceCount(); ++f)
        for (int k = 0; k < 3; ++k)
            ++runs[{m.faces[3 * f + k], m.faces[3 * f + (k + 1) % 3]}];
    for (const auto& [edge, count] : runs)
        ASSERT_EQ(count, 1) << edge.first << "-" << edge.second << " run the same way twice";
}

// Checks what holds for every surface: vertices are the input points with
// their normals, the surface is consistently wound (above), faces agree
// with the normals.
void expectSound(const OrientedSurface& s, const OrientedCloud& c) {
    const MeshData& m = s.mesh;
    ASSERT_EQ(s.pointOf.size(), m.vertexCount());
    for (std::size_t v = 0; v < m.vertexCount(); ++v)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(m.positions[3 * v + k], c.xyz[3 * s.pointOf[v] + k]) << "vertex " << v;
    expectWound(m);
    for (std::size_t f = 0; f < m.faceCount(); ++f) {
        const std::array<double, 3> n = faceNormal(m, f);
        const double* na = &m.normals[3 * m.faces[3 * f]];
        ASSERT_GT(n[0] * na[0] + n[1] * na[1] + n[2] * na[2], 0.0) << "face " << f;
    }
}

int borderEdges(const MeshData& m) {
    int border = 0;
    for (const auto& [edge, count] : edgeUses(m))
        border += count == 1;
    return border;
}

TEST(OrientedSurface, ASampledSphereBecomesAClosedSurfaceFacingItsNormals) {
    for (bool inward : {false, true}) {
        const OrientedCloud c = sphere(4000, 10.0, inward);
        OrientedSurfaceOptions options;
        options.threads = inward ? 1 : 4;
        const OrientedSurface s = triangulateOrientedPoints(c.xyz, c.normals, options);
        expectSound(s, c);
        EXPECT_EQ(s.mesh.vertexCount(), 4000u);
        // A closed surface of genus 0: F = 2 V - 4, no border.
        EXPECT_EQ(borderEdges(s.mesh), 0);
        EXPECT_EQ(s.mesh.faceCount(), 2 * 4000u - 4);
    }
}

TEST(OrientedSurface, ARegularGridIsSplitTheSameWayByEveryPointAndLeftWhole) {
    const OrientedCloud c = grid(40);
    const OrientedSurface s = triangulateOrientedPoints(c.xyz, c.normals, {});
    expectSound(s, c);
    EXPECT_EQ(s.mesh.faceCount(), 2u * 39 * 39);
    EXPECT_EQ(borderEdges(s.mesh), 4 * 39);
}

TEST(OrientedSurface, TheSameAnswerOnAnyNumberOfThreads) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-0.05, 0.05);
    OrientedCloud c = sphere(20000, 10.0);
    for (double& v : c.xyz)
        v += noise(random);
    OrientedSurfaceOptions one, eight;
    eight.threads = 8;
    const OrientedSurface a = triangulateOrientedPoints(c.xyz, c.normals, one);
    const OrientedSurface b = triangulateOrientedPoints(c.xyz, c.normals, eight);
    expectSound(a, c);
    EXPECT_EQ(a.mesh.faces, b.mesh.faces);
    EXPECT_GT(a.mesh.faceCount(), 2 * 20000u * 95 / 100) << "few holes under noise";
}

// Rough points with normals that the noise has tilted: neighbouring points
// see their neighbourhoods in planes turned apart and disagree on how to
// split them, so that two triangles kept over one edge can fold over each
// other; one of such a pair goes.
TEST(OrientedSurface, TrianglesThatWouldFoldOverOneAnotherAreNotBothKept) {
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 1.0);
    OrientedCloud c;
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 60; ++j) {
            const double nx = 0.3 * noise(random), ny = 0.3 * noise(random);
            c.add(i + 0.3 * noise(random), j + 0.3 * noise(random), 0.3 * noise(random), nx, ny,
                  1.0);
        }
    const OrientedSurface s = triangulateOrientedPoints(c.xyz, c.normals, {});
    expectWound(s.mesh);
    // Each face turned to the sum of its corners' normals.
    const MeshData& m = s.mesh;
    for (std::size_t f = 0; f < m.faceCount(); ++f) {
        const std::array<double, 3> n = faceNormal(m, f);
        double sum[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                sum[i] += m.normals[3 * m.faces[3 * f + k] + i];
        ASSERT_GE(n[0] * sum[0] + n[1] * sum[1] + n[2] * sum[2], 0.0) << "face " << f;
    }
    EXPECT_GT(m.faceCount(), 2u * 59 * 59 * 8 / 10);
}

TEST(OrientedSurface, SmallPiecesGoOnlyWhenAsked) {
    OrientedCloud c = grid(60);
    const OrientedCloud speck = grid(3);
    for (std::size_t i = 0; i < speck.xyz.size(); i += 3)
        c.add(speck.xyz[i] + 100, speck.xyz[i + 1], 0.0, 0, 0, 1);
    OrientedSurfaceOptions options;
    options.spacing = 1.0;
    EXPECT_EQ(triangulateOrientedPoints(c.xyz, c.normals, options).mesh.faceCount(),
              2u * 59 * 59 + 8);
    options.dropSmallPieces = true;
    const OrientedSurface s = triangulateOrientedPoints(c.xyz, c.normals, options);
    EXPECT_EQ(s.mesh.faceCount(), 2u * 59 * 59);
    EXPECT_EQ(s.mesh.vertexCount(), 60u * 60);
}

TEST(OrientedSurface, ACapOnTrianglesThinsThePoints) {
    const OrientedCloud c = sphere(20000, 10.0);
    OrientedSurfaceOptions options;
    options.maxTriangles = 5000;
    const OrientedSurface s = triangulateOrientedPoints(c.xyz, c.normals, options);
    expectSound(s, c);
    EXPECT_LE(s.mesh.faceCount(), 5000u);
    EXPECT_GT(s.mesh.faceCount(), 2000u);
}

TEST(OrientedSurface, NothingToTriangulateGivesNoFaces) {
    OrientedCloud c;
    c.add(0, 0, 0, 0, 0, 1);
    c.add(1, 0, 0, 0, 0, 1);
    EXPECT_EQ(triangulateOrientedPoints(c.xyz, c.normals, {}).mesh.faceCount(), 0u);
    OrientedCloud unoriented = grid(10, 0.0);  // normals of length 0 take no part
    EXPECT_EQ(triangulateOrientedPoints(unoriented.xyz, unoriented.normals, {}).mesh.faceCount(),
              0u);
}

TEST(OrientedSurface, NeighboursJoinTheFacesSharingAnEdge) {
    MeshData m;
    m.positions.assign(12, 0.0);
    m.faces = {0, 1, 2, 2, 1, 3};
    joinMeshNeighbours(m);
    EXPECT_EQ(m.neighbours[1], 3);  // edge 1-2 of face 0 is edge 0 (2-1) of face 1
    EXPECT_EQ(m.neighbours[3], 1);
    EXPECT_EQ(std::count(m.neighbours.begin(), m.neighbours.end(), -1), 4);
}

}  // namespace
