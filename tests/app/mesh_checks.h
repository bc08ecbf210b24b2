// Measures of the meshes and point sets the program saves, for the program
// tests: how a PLY mesh is wound (every edge between two faces run once in
// each direction), which way its faces and normals face, and how rough a
// surface through points is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/nax_vector.h"

namespace program_test {

// A mesh as the program saves it in a PLY file (binary little-endian):
// the vertices' positions, their normals when the file has them, and the
// faces as three 0-based vertex numbers each, in the file's corner order.
struct MeshFile {
    std::vector<double> positions;  // x, y, z per vertex
    std::vector<double> normals;    // nx, ny, nz per vertex, or empty
    std::vector<std::int32_t> faces;
    std::size_t faceCount() const { return faces.size() / 3; }
    NaxVector vertex(std::int32_t v) const;
    // Corner k (0..2) of face f.
    NaxVector corner(std::size_t f, int k) const { return vertex(faces[3 * f + k]); }
    // (corner 1 - corner 0) x (corner 2 - corner 0): the way face f faces,
    // its length twice the face's area.
    NaxVector faceNormal(std::size_t f) const;
    NaxVector faceCentre(std::size_t f) const;
};

// Reads a PLY mesh the program wrote; the test fails (and the answer is
// empty) when the file is not one.
MeshFile readMeshFile(const std::string& path);

// How the faces of a mesh are wound along the edges they share.
struct Winding {
    std::size_t interior = 0;  // edges between exactly two faces
    std::size_t sameWay = 0;   // of those, run the same way by both faces
    std::size_t overfull = 0;  // edges of more than two faces
    bool consistent() const { return sameWay == 0 && overfull == 0; }
};
Winding windingOf(const MeshFile& mesh);

// The share of the faces (0..1) whose normal makes a positive dot product
// with `towards` (the way they ought to face) at their centre; 0 for a mesh
// without faces.
double shareOfFacesFacing(const MeshFile& mesh,
                          const std::function<NaxVector(const NaxVector&)>& towards);
// The same for the vertex normals at their vertices; 0 without normals.
double shareOfNormalsFacing(const MeshFile& mesh,
                            const std::function<NaxVector(const NaxVector&)>& towards);

// The roughness of a surface through the points (three doubles each): the
// median distance of a point from the least-squares plane of its 8 nearest
// other points.
double roughness(const std::vector<double>& xyz);

}  // namespace program_test
