/*
 * Turns a stream of vertices, three in a row per triangle, into an indexed mesh. Each vertex goes
 * through merged, which answers the index of an earlier vertex close enough or stores a new one,
 * and that index is recorded as a corner. finish groups the corners by threes in the order they
 * came, builds the mesh and empties the builder for the next one.
 */
#include "host/mesh/stand_in_mesh_builder.h"

#include <cmath>

#include "frame/query_context.h"
#include "host/mesh/stand_in_mesh.h"

namespace {

// The cell of a coordinate; the three packed 21 bits each.
std::int64_t cellOf(double v, double size) {
    // Rounding down keeps the cells equally wide across zero: with size 0.5, -0.2 falls in cell -1
    // and 0.2 in cell 0, where truncation would put both in 0.
    return static_cast<std::int64_t>(std::floor(v / size));
}
std::uint64_t keyOf(std::int64_t a, std::int64_t b, std::int64_t c) {
    // The mask wraps negative cells (-1 becomes 0x1fffff) and gives cells 2^21 apart the same key.
    // That costs only extra comparisons, as merged tests the real coordinates.
    const auto bits = [](std::int64_t v) { return static_cast<std::uint64_t>(v) & 0x1fffff; };
    return bits(a) << 42 | bits(b) << 21 | bits(c);
}

}  // namespace

INaxUnknown* StandInMeshBuilder::create(void** iface) {
    auto* builder = new StandInMeshBuilder();
    *iface = static_cast<INaxMeshBuilder*>(builder);
    return builder;
}

bool StandInMeshBuilder::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxMeshBuilder*>(this),
                              INaxMeshBuilder::kInterfaceName);
}

bool StandInMeshBuilder::start(int, double tolerance, int) {
    // A tolerance that is zero, negative, infinite or not a number becomes 0, which merged takes
    // as exact matching.
    tolerance_ = std::isfinite(tolerance) && tolerance > 0 ? tolerance : 0;
    positions_.clear();
    corners_.clear();
    cells_.clear();
    return true;
}

int StandInMeshBuilder::merged(const double* p) {
    // Without a tolerance only equal vertices merge: cells of size 1 hold
    // them, compared exactly.
    const double size = tolerance_ > 0 ? tolerance_ : 1.0;
    const std::int64_t c[3] = {cellOf(p[0], size), cellOf(p[1], size), cellOf(p[2], size)};
    const double limit = tolerance_ * tolerance_;
    // A cell is as wide as the tolerance, so a closer vertex is at most one cell away on each
    // axis. With 0.1, x = 0.09 is in cell 0 and 0.12 in cell 1, yet they merge.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
                const auto found = cells_.find(keyOf(c[0] + dx, c[1] + dy, c[2] + dz));
                if (found == cells_.end()) continue;
                for (std::int32_t v : found->second) {
                    const double* q = &positions_[3 * static_cast<size_t>(v)];
                    const double d2 = (p[0] - q[0]) * (p[0] - q[0]) +
                                      (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
                    // The first match wins, not the nearest, and a distance equal to the tolerance
                    // does not merge. Stored positions never move, so the order matters: with
                    // tolerance 1, x = 0, 0.8, 1.6 gives two vertices, as 0.8 joins 0 and 1.6 is
                    // then compared with 0 alone.
                    if (tolerance_ > 0 ? d2 < limit : d2 == 0) return v;
                }
            }
    const auto index = static_cast<std::int32_t>(positions_.size() / 3);
    positions_.insert(positions_.end(), p, p + 3);
    cells_[keyOf(c[0], c[1], c[2])].push_back(index);
    return index;
}

void StandInMeshBuilder::vertex(double x, double y, double z, int) {
    const double p[3] = {x, y, z};
    corners_.push_back(merged(p));
}

INaxUnknown* StandInMeshBuilder::finish(int, double) {
    MeshData data;
    // One or two corners left over at the end make no triangle.
    for (size_t t = 0; t + 2 < corners_.size(); t += 3) {
        const std::int32_t a = corners_[t], b = corners_[t + 1], c = corners_[t + 2];
        if (a == b || b == c || a == c) continue;  // corners merged: no triangle
        data.faces.insert(data.faces.end(), {a, b, c});
    }
    StandInMesh* mesh = nullptr;
    if (!data.faces.empty()) {
        // Only the vertices some triangle uses, renumbered in order.
        std::vector<std::int32_t> renumber(positions_.size() / 3, -1);
        // The reference rewrites the face in place: a first face (4, 2, 7) becomes (0, 1, 2), and
        // a later 2 finds its new number 1.
        for (std::int32_t& v : data.faces) {
            if (renumber[static_cast<size_t>(v)] < 0) {
                renumber[static_cast<size_t>(v)] =
                    static_cast<std::int32_t>(data.positions.size() / 3);
                const double* p = &positions_[3 * static_cast<size_t>(v)];
                data.positions.insert(data.positions.end(), p, p + 3);
            }
            v = renumber[static_cast<size_t>(v)];
        }
        mesh = new StandInMesh();
        mesh->setData(std::move(data));
    }
    // The tolerance set by start stays in force for the next mesh; the one passed to finish is not
    // used.
    start(1, tolerance_, 0);
    // Null when no triangle with three distinct corners was left.
    return mesh ? static_cast<INaxMesh*>(mesh) : nullptr;
}
