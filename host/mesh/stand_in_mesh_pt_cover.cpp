/*
 * Scatters points over a mesh's faces by drawing random numbers against a running total of the
 * face areas. One pass over the faces builds that total and the normals, then each point takes
 * three draws in a fixed order: one for the face, two for the place in it. Positions and normals
 * are appended to the caller's arrays.
 */
#include "host/mesh/stand_in_mesh_pt_cover.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host/mesh/stand_in_mesh.h"

namespace {

NaxVector vertex(const MeshData& data, std::int32_t v) {
    const double* p = &data.positions[3 * static_cast<size_t>(v)];
    return NaxVector(p[0], p[1], p[2]);
}

}  // namespace

INaxUnknown* StandInMeshPtCover::create(void** iface) {
    auto* cover = new StandInMeshPtCover;
    *iface = static_cast<INaxMeshPtCover*>(cover);
    return static_cast<INaxMeshPtCover*>(cover);
}

bool StandInMeshPtCover::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxMeshPtCover*>(this),
                              INaxMeshPtCover::kInterfaceName);
}

int StandInMeshPtCover::cover(INaxUnknown* object, RealPArray* positions, RealPArray* normals,
                              int count) {
    auto* mesh = dynamic_cast<StandInMesh*>(object);
    // The normals array may be null, the positions may not; on an answer of 0 nothing has been
    // appended.
    if (!mesh || !positions || count < 1) return 0;
    const MeshData& data = mesh->data();
    const size_t faces = data.faceCount();
    // Cumulative doubled areas, and each face's unit normal.
    std::vector<double> cumulative(faces);
    std::vector<NaxVector> faceNormals(faces);
    double total = 0.0;
    for (size_t f = 0; f < faces; ++f) {
        const NaxVector a = vertex(data, data.faces[3 * f]);
        const NaxVector b = vertex(data, data.faces[3 * f + 1]);
        const NaxVector c = vertex(data, data.faces[3 * f + 2]);
        NaxVector m = (b - a).cross(c - a);
        const double area = m.length();
        // A face without a finite area repeats the previous total, so the search below cannot land
        // on it.
        total += std::isfinite(area) ? area : 0.0;
        cumulative[f] = total;
        m.normalize();
        faceNormals[f] = m;
    }
    // This also catches a mesh without faces, for which faces - 1 below would wrap around.
    if (!(total > 0.0)) return 0;
    std::mt19937 generator(kSeed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int k = 0; k < count; ++k) {
        const double at = uniform(generator) * total;
        // Finds the first total above the draw. Doubled areas 2, 0, 6 give totals 2, 2, 8: a draw
        // of 1 picks face 0, a draw of 2 picks face 2, and the empty face 1 is passed over.
        size_t f = static_cast<size_t>(std::upper_bound(cumulative.begin(), cumulative.end(), at) -
                                       cumulative.begin());
        // Rounding can bring the draw up to the total itself, where the search ends past the last
        // face.
        f = std::min(f, faces - 1);
        const NaxVector a = vertex(data, data.faces[3 * f]);
        const NaxVector b = vertex(data, data.faces[3 * f + 1]);
        const NaxVector c = vertex(data, data.faces[3 * f + 2]);
        // A uniform place in the triangle.
        const double r = std::sqrt(uniform(generator));
        const double s = uniform(generator);
        positions->append(a * (1.0 - r) + b * (r * (1.0 - s)) + c * (r * s));
        if (normals) normals->append(faceNormals[f]);
    }
    return count;
}
