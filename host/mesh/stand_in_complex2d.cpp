/*
 * Turns a triangulation into an indexed mesh. build() works through two tables, triangle handle to
 * face and point index to vertex, so that corners, vertex data and neighbour links share one
 * numbering. Its order is fixed: choose the faces, number the vertices, write the corners, link
 * the edges, and last turn the winding if the scanner's view calls for it. The result stays in
 * data_ until takeData() moves it out, while finalize() lets go of the triangulation build() held
 * on to.
 */
#include "host/mesh/stand_in_complex2d.h"

#include <utility>

#include "data/points/ireal_p_array.h"
#include "frame/progress_callback_base.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"

namespace {

// Progress is reported every so many triangles.
constexpr int kReportEvery = 1 << 16;

// Whether the faces, weighted by their area, face away from the scanner
// more than towards it.
bool facesAwayFrom(const MeshData& mesh, const ScannerView& view) {
    // The cross product is not normalised: its length is twice the triangle's area, which gives
    // the weight. For corners (0,0,0), (1,0,0), (0,1,0) and a scanner centre at (0,0,5) the normal
    // is (0,0,1) and the term about +0.996, so the face looks towards it. A sum of 0, as with no
    // faces, does not count as facing away.
    double towards = 0.0;
    for (std::size_t f = 0; f < mesh.faceCount(); ++f) {
        NaxVector corner[3];
        for (int k = 0; k < 3; ++k) {
            const double* p = &mesh.positions[3 * static_cast<std::size_t>(mesh.faces[3 * f + k])];
            corner[k] = NaxVector(p[0], p[1], p[2]);
        }
        const NaxVector normal = (corner[1] - corner[0]).cross(corner[2] - corner[0]);
        const NaxVector toScanner = view.fromCentre
                                        ? view.centre - (corner[0] + corner[1] + corner[2]) / 3.0
                                        : view.direction.negated();
        const double length = toScanner.length();
        if (length > 0.0) towards += dotProduct(normal, toScanner) / length;
    }
    return towards < 0.0;
}

// Every face turned round (corners 1 and 2 swapped), its neighbours with
// it: edge 0 (corner 0 to 1) becomes edge 2, edge 2 edge 0.
void turnFaces(MeshData& mesh) {
    // A neighbour entry is 3 x face + edge, so the slot and the code stored in it both name an
    // edge and both need renumbering. Code 12 (face 4, edge 0) becomes 12 - 0 + 2 = 14; edge 1
    // lies between the swapped corners and keeps its number.
    static constexpr std::int32_t kTurned[3] = {2, 1, 0};
    const auto turned = [](std::int32_t code) {
        return code < 0 ? code : code - code % 3 + kTurned[code % 3];
    };
    // Filled apart from the old array: moving edge 0's entry to slot 2 in place would overwrite
    // one still to be read.
    std::vector<std::int32_t> neighbours(mesh.neighbours.size(), -1);
    for (std::size_t f = 0; f < mesh.faceCount(); ++f) {
        std::swap(mesh.faces[3 * f + 1], mesh.faces[3 * f + 2]);
        if (mesh.neighbours.size() < 3 * (f + 1)) continue;
        for (std::int32_t k = 0; k < 3; ++k)
            neighbours[3 * f + static_cast<std::size_t>(kTurned[k])] =
                turned(mesh.neighbours[3 * f + static_cast<std::size_t>(k)]);
    }
    mesh.neighbours.swap(neighbours);
}

}  // namespace

INaxUnknown* StandInComplex2D::create(void** iface) {
    auto* mesh = new StandInComplex2D;
    *iface = static_cast<IComplex2D*>(mesh);
    return mesh;
}

bool StandInComplex2D::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex2D*>(this),
                              IComplex2D::kInterfaceName);
}

bool StandInComplex2D::build(ITrist* triangulation, int, ProgressCallbackBase* progress,
                             BitVector*) {
    void* found = nullptr;
    if (!triangulation || !triangulation->queryInterface(StandInTrist::kClassName, &found, false) ||
        !found)
        return false;
    StandInTrist& trist = *static_cast<StandInTrist*>(found);
    triangulation_ = &trist;
    data_ = MeshData();
    IRealPArray* positions = trist.positions();
    IRealPArray* normals = trist.normals();
    // Without positions the count is 0, so no triangle passes the corner test below, no point is
    // marked, and the null array is not read.
    const int points = positions ? positions->size() : 0;
    const int triangles = trist.triangleCount();

    // The faces kept (their triangle handles) and the vertex of every point
    // they name, numbered in the order of the points.
    std::vector<std::int32_t> vertexOf(static_cast<size_t>(points) + 1, -1);
    std::vector<std::int32_t> faceOf(static_cast<size_t>(triangles) + 1, -1);
    std::vector<int> kept;
    for (int t = 1; t <= triangles; ++t) {
        bool usable = true;
        for (int k = 0; k < 3; ++k) {
            const int p = trist.corner(t, k);
            usable = usable && p >= 1 && p <= points;
        }
        if (!usable) continue;
        faceOf[static_cast<size_t>(t)] = static_cast<std::int32_t>(kept.size());
        kept.push_back(t);
        for (int k = 0; k < 3; ++k)
            vertexOf[static_cast<size_t>(trist.corner(t, k))] = 0;
        if (progress && t % kReportEvery == 0 && !progress->report(t, 2 * triangles)) return false;
    }
    // Normals are taken for all the vertices or for none, which keeps the array parallel to the
    // positions.
    const bool withNormals = normals && normals->size() >= points;
    const bool withColours = positions && positions->hasColors();
    std::int32_t next = 0;
    for (int p = 1; p <= points; ++p) {
        if (vertexOf[static_cast<size_t>(p)] < 0) continue;
        // The 0 set above was only a mark; the real number goes in here. If points 2, 5 and 7 are
        // used, they become vertices 0, 1 and 2.
        vertexOf[static_cast<size_t>(p)] = next++;
        double xyz[3];
        positions->getDoubles(p, xyz);
        data_.positions.insert(data_.positions.end(), xyz, xyz + 3);
        if (withNormals) {
            normals->getDoubles(p, xyz);
            data_.normals.insert(data_.normals.end(), xyz, xyz + 3);
        }
        if (withColours) {
            float rgb[3] = {0, 0, 0};
            positions->getColorFloats(p, rgb);
            data_.colours.insert(data_.colours.end(), rgb, rgb + 3);
        }
    }
    data_.faces.reserve(kept.size() * 3);
    for (int t : kept)
        for (int k = 0; k < 3; ++k)
            data_.faces.push_back(vertexOf[static_cast<size_t>(trist.corner(t, k))]);

    data_.neighbours.assign(kept.size() * 3, -1);
    joins_ = JoinCounts();
    for (const auto& [first, second] : trist.joins()) {
        // A join's code is 8 x triangle + 2 x edge, with the lowest bit ignored here. Code 42 is
        // triangle 5, edge 1; if that triangle became face 3, its slot is 3 x 3 + 1 = 10.
        const std::int32_t f = faceOf[static_cast<size_t>(first / 8)];
        const std::int32_t g = faceOf[static_cast<size_t>(second / 8)];
        if (f < 0 || g < 0) {
            ++joins_.leftOut;
            continue;
        }
        const size_t a = static_cast<size_t>(3 * f + (first & 7) / 2);
        const size_t b = static_cast<size_t>(3 * g + (second & 7) / 2);
        if (a == b || trist.edgeEnds(first) != trist.edgeEnds(second)) {
            ++joins_.mismatched;
            continue;
        }
        // Links are kept in pairs, each slot naming the other, so both must be free; the first
        // join of an edge wins.
        if (data_.neighbours[a] >= 0 || data_.neighbours[b] >= 0) {
            ++joins_.repeated;
            continue;
        }
        data_.neighbours[a] = static_cast<std::int32_t>(b);
        data_.neighbours[b] = static_cast<std::int32_t>(a);
        ++joins_.kept;
    }
    // Comes after the linking, because the joins' edge numbers refer to the corners as the
    // triangulation has them.
    if (trist.hasView() && facesAwayFrom(data_, trist.view())) turnFaces(data_);
    if (progress && !progress->report(1, 1)) return false;
    return true;
}

void StandInComplex2D::finalize(int, int, int, int, int) {
    triangulation_.release();
}

MeshData StandInComplex2D::takeData() {
    MeshData taken = std::move(data_);
    data_ = MeshData();
    return taken;
}
