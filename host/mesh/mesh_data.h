#pragma once
// The data of a triangle mesh in the stand-in host: vertices (positions,
// optional normals and colours) and faces of three 0-based vertex indices,
// with each face edge's neighbour across it.
//
// Face f has edges 0 (corner 0 to 1), 1 (corner 1 to 2) and 2 (corner 2 to
// 0). neighbours[3 f + k] is 3 g + m when edge k of face f is edge m of face
// g, -1 on the border.

#include <cstddef>
#include <cstdint>
#include <vector>

struct MeshData {
    std::vector<double> positions;  // x, y, z per vertex
    std::vector<double> normals;    // nx, ny, nz per vertex, or empty
    std::vector<float> colours;     // red, green, blue per vertex in 0..1, or empty
    std::vector<std::int32_t> faces;
    std::vector<std::int32_t> neighbours;

    std::size_t vertexCount() const { return positions.size() / 3; }
    std::size_t faceCount() const { return faces.size() / 3; }
    bool empty() const { return faces.empty() && positions.empty(); }
};
