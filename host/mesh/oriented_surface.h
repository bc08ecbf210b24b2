#pragma once
// A triangle surface through an oriented point set: the stand-in host's
// triangulation behind IPointEnveler and INaxEnvelUtil.
//
// The vertices are input points, never moved or made up. The surface is
// the set of triangles that the points' local Delaunay triangulations agree
// on, with a ball radius as in ball pivoting:
// 1. The spacing s: the mean distance from a point to its nearest other
//    point (SpacingEstimate, as the host's spacing finder measures it),
//    unless the caller gives one. The ball radius is r = kBallFactor x s.
// 2. Around every point p (normal n): its neighbours on n's side of the
//    surface (normal within 90 degrees of n, at most 30 degrees off the
//    tangent plane of n) are projected onto that plane, and p's Voronoi
//    cell among them is cut out. Each corner of the cell lies between two
//    neighbours a and b: (p, a, b) is a Delaunay triangle of the projection,
//    and it is a candidate when its circumcircle (the corner's distance
//    from p) is at most r: a ball of radius r touches its corners and holds
//    no other point of the neighbourhood. The neighbourhood holds the 16
//    nearest points, and more when the cell needs them to be exact.
// 3. A triangle is kept when at least two of its corners found it, and
//    turned so that its normal agrees with the sum of its corners'
//    normals. Where kept triangles share an edge, at most one runs it each
//    way: of those running it the same way (which would fold over one
//    another) the one found by more corners stays (then the first in
//    corner order). So every edge joins at most two triangles, run once in
//    each direction: the surface is consistently wound.
// 4. Small holes close: a triangle only one corner found (turned as
//    above) fills in where two of its sides lie on the border, running
//    against the faces there, and its third side joins no two faces.
// 5. Optionally the small pieces go: a connected piece (triangles joined
//    across edges) with fewer than kSmallPiece of all the triangles is
//    dropped.
// 6. A cap on the number of triangles: while the surface has more, the
//    points are thinned on a grid (one point per cell: the first in input
//    order) whose cell grows with the excess, and the surface is made again.
//    Points without a finite position or a usable normal take no part.
//
// Work per point runs on `threads` threads, each over a fixed range of the
// points; the candidates are merged in sorted order, so the answer does not
// depend on the thread count.

#include <cstdint>
#include <functional>
#include <vector>

#include "host/mesh/mesh_data.h"

struct OrientedSurfaceOptions {
    static constexpr double kBallFactor = 2.5;
    static constexpr double kSmallPiece = 0.01;

    double spacing = 0.0;  // 0: measured
    bool dropSmallPieces = false;
    std::int64_t maxTriangles = 0;  // 0 or less: no cap
    int threads = 1;
    // Told the fraction done (0..1); false stops the work.
    std::function<bool(double)> progress;
};

struct OrientedSurface {
    // Positions and normals of the vertices, faces (0-based vertex
    // numbers, each face turned as above); no neighbours yet.
    MeshData mesh;
    // The input point (0-based) each vertex is.
    std::vector<std::int32_t> pointOf;
    double spacing = 0.0;  // the spacing used
    bool stopped = false;  // a progress report answered false: no mesh
};

// xyz and normals hold three doubles per point (the normals need not be of
// unit length).
OrientedSurface triangulateOrientedPoints(const std::vector<double>& xyz,
                                          const std::vector<double>& normals,
                                          const OrientedSurfaceOptions& options);

// Thinning on a grid: of the points `order` names (0-based; point i at
// xyz[3 i]), the first in `order` of each cell of a grid of that cell size
// (cells [k c, (k + 1) c) on each axis), in the order given. A point's cell
// is counted from the cell nearest the points' local origin
// (data/points/local_origin.h), so that points far from zero find theirs
// as precisely as points near zero.
std::vector<std::int32_t> firstInEachCell(const double* xyz, const std::vector<std::int32_t>& order,
                                          double cell);

// The cap on the points a sampling keeps for a target of triangles while
// the target is on and positive: ratio x target / 2 (the ratio at least 1),
// at least 3; otherwise 0 (no cap).
std::int64_t targetPointCap(bool targetOn, int target, int ratio);

// Sampling to a spacing and a cap, the rule of the triangulation settings
// (the target widget): of the points `order` names, the first in `order` of
// each cell of the grid of size `cell`; with a cap, the cell (without one:
// the largest extent of the points' box over the square root of the cap)
// grows by a fifth at a time until at most `cap` points stay (60 times at
// most). The points kept, in the order given: every one of them when `cell`
// is 0 or less and there is no cap, or when the cap is never met.
std::vector<std::int32_t> sampledToSpacing(const double* xyz,
                                           const std::vector<std::int32_t>& order, double cell,
                                           std::int64_t cap);

// Fills mesh.neighbours from its faces (MeshData says how): an edge met by
// more than two faces joins the first two.
void joinMeshNeighbours(MeshData& mesh);
