/*
 * Parses a saved PLY mesh into flat arrays and reduces it to numbers a test can hold against a
 * bound. The reader checks the file's size and every corner number before it hands a mesh on, so
 * the measures index the arrays with no checks of their own. Edge winding needs the faces alone,
 * the two facing shares call back into the test for the wanted direction at a point, and the
 * roughness takes bare coordinates and builds a new point index on each call.
 */
#include "mesh_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>

#include "geometry/plane.h"
#include "geometry/plane_fit.h"
#include "host/search/point_index.h"
#include "program_run.h"

namespace program_test {

NaxVector MeshFile::vertex(std::int32_t v) const {
    const std::size_t at = 3 * static_cast<std::size_t>(v);
    return {positions[at], positions[at + 1], positions[at + 2]};
}

// Swapping two corners turns the result round, so the file's corner order decides the sign. A face
// with two equal corners gives the zero vector.
NaxVector MeshFile::faceNormal(std::size_t f) const {
    const NaxVector a = corner(f, 0);
    return (corner(f, 1) - a).cross(corner(f, 2) - a);
}

NaxVector MeshFile::faceCentre(std::size_t f) const {
    return (corner(f, 0) + corner(f, 1) + corner(f, 2)) / 3.0;
}

MeshFile readMeshFile(const std::string& path) {
    const std::string text = readFile(path);
    const std::size_t end = text.find("end_header\n");
    // A missing format line makes find return npos, the largest value, so this one comparison
    // refuses both a missing line and one that only turns up past the header.
    if (end == std::string::npos || text.find("format binary_little_endian") > end) {
        ADD_FAILURE() << path << ": not a binary little-endian PLY file";
        return {};
    }
    // The vertex record: each property's type size and where x and nx are.
    std::istringstream header(text.substr(0, end));
    // At each vertex property record holds that property's byte offset, and after the header the
    // size of a whole vertex. With float x, y, z, nx, ny, nz, x is at 0, nx at 12 and the record
    // takes 24 bytes.
    std::size_t vertices = 0, faces = 0, record = 0;
    int x = -1, nx = -1;
    bool doubles = false, inVertex = false;
    for (std::string line; std::getline(header, line);) {
        std::istringstream words(line);
        std::string word, type, name;
        words >> word;
        if (word == "element") {
            std::size_t count = 0;
            words >> name >> count;
            inVertex = name == "vertex";
            (inVertex ? vertices : faces) = name == "vertex" || name == "face" ? count : 0;
        } else if (word == "property" && inVertex) {
            words >> type >> name;
            const std::size_t size = type == "double"                      ? 8
                                     : type == "uchar" || type == "char"   ? 1
                                     : type == "ushort" || type == "short" ? 2
                                                                           : 4;
            // The type of x stands for y, z and the normals too, and each triple is read as three
            // neighbouring values.
            if (name == "x") x = static_cast<int>(record), doubles = type == "double";
            if (name == "nx") nx = static_cast<int>(record);
            record += size;
        }
    }
    const std::size_t body = end + 11;
    // A face takes 13 bytes, one for its corner count and three 4-byte vertex numbers. Four
    // vertices of 12 bytes and two faces need 48 + 26 = 74 bytes after the header.
    if (x < 0 || text.size() < body + vertices * record + faces * 13) {
        ADD_FAILURE() << path << ": no vertex positions, or the body is short";
        return {};
    }
    MeshFile mesh;
    // Copies the bytes out because a value may start at an unaligned address.
    const auto value = [&](std::size_t at) {
        if (doubles) {
            double d;
            std::memcpy(&d, text.data() + at, 8);
            return d;
        }
        float f;
        std::memcpy(&f, text.data() + at, 4);
        return static_cast<double>(f);
    };
    const std::size_t step = doubles ? 8 : 4;
    for (std::size_t v = 0; v < vertices; ++v) {
        const std::size_t at = body + v * record;
        for (std::size_t k = 0; k < 3; ++k) {
            mesh.positions.push_back(value(at + static_cast<std::size_t>(x) + k * step));
            if (nx >= 0)
                mesh.normals.push_back(value(at + static_cast<std::size_t>(nx) + k * step));
        }
    }
    const char* face = text.data() + body + vertices * record;
    for (std::size_t f = 0; f < faces; ++f, face += 13) {
        std::int32_t corners[3];
        std::memcpy(corners, face + 1, 12);
        for (std::int32_t c : corners)
            if (face[0] != 3 || c < 0 || static_cast<std::size_t>(c) >= vertices) {
                ADD_FAILURE() << path << ": face " << f << " is not a triangle of its vertices";
                return {};
            }
        mesh.faces.insert(mesh.faces.end(), corners, corners + 3);
    }
    return mesh;
}

Winding windingOf(const MeshFile& mesh) {
    // Per edge (smaller vertex first): how often each way.
    std::map<std::pair<std::int32_t, std::int32_t>, std::pair<int, int>> runs;
    for (std::size_t f = 0; f < mesh.faceCount(); ++f)
        for (int k = 0; k < 3; ++k) {
            // The remainder closes the triangle: face 5, 9, 2 runs 5-9, 9-2 and 2-5. Edge 9-2 is
            // kept under (2, 9) and counts in second, as it runs from the larger number to the
            // smaller.
            const std::int32_t a = mesh.faces[3 * f + k], b = mesh.faces[3 * f + (k + 1) % 3];
            auto& run = runs[{std::min(a, b), std::max(a, b)}];
            (a < b ? run.first : run.second) += 1;
        }
    Winding w;
    for (const auto& [edge, run] : runs) {
        const int uses = run.first + run.second;
        if (uses > 2) ++w.overfull;
        // Border edges, used once, count nowhere.
        if (uses != 2) continue;
        ++w.interior;
        if (run.first != 1) ++w.sameWay;
    }
    return w;
}

double shareOfFacesFacing(const MeshFile& mesh,
                          const std::function<NaxVector(const NaxVector&)>& towards) {
    if (mesh.faceCount() == 0) return 0.0;
    // The strict comparison below leaves a face without area uncounted, yet it stays in the
    // divisor.
    std::size_t facing = 0;
    for (std::size_t f = 0; f < mesh.faceCount(); ++f)
        facing += dotProduct(mesh.faceNormal(f), towards(mesh.faceCentre(f))) > 0.0;
    return static_cast<double>(facing) / static_cast<double>(mesh.faceCount());
}

double shareOfNormalsFacing(const MeshFile& mesh,
                            const std::function<NaxVector(const NaxVector&)>& towards) {
    const std::size_t n = mesh.normals.size() / 3;
    if (n == 0) return 0.0;
    std::size_t facing = 0;
    for (std::size_t v = 0; v < n; ++v) {
        const NaxVector normal(mesh.normals[3 * v], mesh.normals[3 * v + 1],
                               mesh.normals[3 * v + 2]);
        facing += dotProduct(normal, towards(mesh.vertex(static_cast<std::int32_t>(v)))) > 0.0;
    }
    return static_cast<double>(facing) / static_cast<double>(n);
}

double roughness(const std::vector<double>& xyz) {
    const int n = static_cast<int>(xyz.size() / 3);
    PointIndex index;
    index.build(xyz.data(), n);
    NeighbourList nearest;
    std::vector<double> distances;
    std::vector<NaxVector> around;
    for (int id = 1; id <= n; ++id) {
        // Entry 0 is passed over as the point itself, which leaves eight neighbours for the plane.
        if (!index.findNearest(id, 9, nearest) || nearest.size() < 9) continue;
        around.clear();
        for (int k = 1; k < nearest.size(); ++k) {
            const double* q = index.position(nearest[k].id);
            around.emplace_back(q[0], q[1], q[2]);
        }
        const Plane plane = fitPlaneToArray(around.data(), static_cast<int>(around.size()));
        const NaxVector normal(plane.a, plane.b, plane.c);
        const double length = normal.length();
        // The negated comparison skips a NaN length as well as zero.
        if (!(length > 0.0)) continue;
        const double* p = &xyz[3 * static_cast<std::size_t>(id - 1)];
        distances.push_back(
            std::fabs(normal.x * p[0] + normal.y * p[1] + normal.z * p[2] - plane.d) / length);
    }
    // Infinity keeps a set too small to measure from passing as a smooth one.
    if (distances.empty()) return INFINITY;
    // For an even count this is the upper middle value: the third smallest of four.
    std::nth_element(distances.begin(), distances.begin() + distances.size() / 2, distances.end());
    return distances[distances.size() / 2];
}

}  // namespace program_test
